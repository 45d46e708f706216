#pragma once
// The main window: one view at a time, the menus and the hourly accrual.

#include <QMainWindow>

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Accrues every recurring charge that has fallen due.
    void CheckOrders();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormFirstShow();
    bool m_shown = false;
};

extern TMainForm *MainForm;
