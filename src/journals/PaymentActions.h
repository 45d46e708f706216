#pragma once
// The money actions of a list of payment rows: pay the focused accrual,
// cancel its payment, and top up or write off a garage's balance. One piece
// serves the payments journal and the garage form's payments list: the host
// creates the actions and tells the states, this runs the forms and the
// operations and tells the host after each which row was written and which
// result columns may have changed, so that it reads again only those.

#include "core/base/MoneyVocabulary.h"
#include "core/widgets/ViewHost.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QWidget;
class DataGrid;
enum class PaymentsList; // PaymentForms.h

class PaymentActions : public QObject
{
    Q_OBJECT
public:
    // What the actions ask of the list they serve.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The grid of the rows.
        virtual DataGrid *moneyGrid() const = 0;
        // The parent of the forms and message boxes.
        virtual QWidget *moneyDialogOwner() const = 0;
        // Sets the states of every action of the host, setStates among them.
        virtual void updateMoneyActions() = 0;
        // Before a form or question opens: the grid takes the focus and
        // leaves a search's cell selection.
        virtual void prepareMoneyForm() = 0;
        // The row pay and cancel act on.
        virtual qint64 moneyRowId() const = 0;
        // The garage a top-up or write-off form starts with (0: none chosen).
        virtual int moneyGarageId() const = 0;
        virtual bool showsPaidRows() const = 0;
        // Shows the rows as they are after an operation on row `rowId` (the
        // row written or added) that may have changed the result columns
        // `fields` of any row, reading again only what changed; focused on
        // `focusId` when it is not 0; and whatever else shows the money
        // that changed.
        virtual void moneyRefresh(qint64 rowId, const QStringList &fields, qint64 focusId) = 0;
    };

    struct Actions {
        QAction *pay = nullptr, *unpay = nullptr, *balanceInc = nullptr, *balanceDec = nullptr;
    };

    // `parent` is the list: its object name heads the log lines. `formPrefix` starts the object names of the forms ("...PayForm",
    // "...BalanceForm"). In the payments journal the forms show and choose
    // the payer, the status hints are off while they are open, and a paid
    // row that is still listed keeps the focus.
    PaymentActions(Host *host, const Actions &actions, const QString &formPrefix, PaymentsList list, QObject *parent);

    struct State {
        bool allowed = false;      // money may be changed here now
        bool row = false;          // a row is focused
        bool payReady = false;     // what else paying the focused row needs
        bool balanceReady = false; // what else a top-up or write-off needs
    };
    // Enabled and visible states by the focused row: pay shows for an unpaid
    // row, cancel for a paid one (disabled on a top-up or write-off, which
    // another operation corrects).
    void setStates(const State &state);

private:
    // What every action does before its form or question: the states set
    // again (a shortcut reaches a disabled action too), the log line, the
    // status hints off in the journal (held by `hintsOff` for the caller) and
    // the grid made ready. False, with nothing done, when `action` is not
    // enabled now.
    bool begin(QAction *action, const QString &logEvent, std::optional<StatusHintsOff> &hintsOff);
    void pay();
    void unPay();
    void changeBalance(BalanceOperation operation);
    // A log line under the name of the list (the parent), as the list's own lines.
    void log(const QString &event) const;

    Host *m_host;
    Actions m_actions;
    QString m_formPrefix;
    PaymentsList m_list;
};
