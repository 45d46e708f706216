#pragma once
// The payments journal: every accrual of a charge (to a garage, or to the
// cooperative itself as payer 0) and every top-up and write-off of a
// garage's balance, by default only the unpaid rows. Besides view, search,
// print and the comment edit of an unpaid row it pays the focused accrual,
// cancels a payment, and tops up or writes off the balance of a garage
// chosen in the form. It adds and deletes nothing.

#include "core/widgets/JournalFrame.h"
#include "journals/PaymentActions.h"

class TPaymentsJournalFrame : public TBaseJournalFrame, private PaymentActions::Host
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TPaymentsJournalFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 12;

    QString GetTitle() const override { return QStringLiteral("Журнал платежей"); }
    void CreateEditRecForm() override;
    void ExecuteSQL() override;
    void DeleteRecExecute() override {}
    bool GetAddRecEnabled() const override { return false; }
    bool GetDeleteRecEnabled() const override { return false; }
    void ShowDelExecute() override;
    void UpdateStatusBar(QStatusBar *statusBar) override;

    // The journal's SELECT, with the rows whose is_del is set or without,
    // and the values of its parameters as the database is now.
    static QString JournalSelect(bool showDeleted);
    static SqlParams JournalParams(Database &db);

    // Enabled and visible states of the money actions by the focused row.
    void UpdatePaymentActions();

    QAction *act_RecPay = nullptr, *act_RecUnPay = nullptr, *act_BalanceInc = nullptr, *act_BalanceDec = nullptr,
            *act_RecShowPay = nullptr;

protected:
    QString ListSelect(bool showDeleted) const override { return JournalSelect(showDeleted); }
    SqlParams ListParams() const override;
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    QString IniSection() const override { return QStringLiteral("Payments_Journal"); }
    QVector<FrameItem> ToolBarItems() const override;
    QVector<FrameItem> PopupItems() const override;
    void BuildFrame() override;
    // The top-up and write-off items of the context menu only over a row.
    QList<QAction *> RecordPopupActions() const override;

private:
    TPaymentsJournalFrame() : TBaseJournalFrame(QStringLiteral("PaymentsJournalFrame")) {}
    QAction *NewAction(const QString &name, const QString &caption, const QString &tooltip, const QString &status,
                       const QKeySequence &shortcut, const QString &icon);

    DataGrid *moneyGrid() const override { return Grid; }
    QWidget *moneyDialogOwner() const override;
    void updateMoneyActions() override { UpdatePaymentActions(); }
    void prepareMoneyForm() override;
    qint64 moneyRowId() const override;
    int moneyGarageId() const override;
    bool showsPaidRows() const override;
    void moneyRefresh(qint64 rowId, const QStringList &fields, qint64 focusId) override;

    PaymentActions *m_money = nullptr;
};
