#include "MainForm.h"

#include "DataModule.h"
#include "Log.h"
#include "Options.h"
#include "Vars.h"

#include <QCloseEvent>

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Trellun"));
    resize(1000, 700);
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormFirstShow();
    }
}

void TMainForm::FormFirstShow()
{
    WriteLog(objectName() + QStringLiteral(": Show"));
    ReadOptions();
    CheckOrders();
}

void TMainForm::CheckOrders()
{
    DB(); // the first statement opens the connection
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    WriteOptions();
    WriteLog(objectName() + QStringLiteral(": Exit executed"));
    CloseLogFile();
    event->accept();
}
