// The money and date edits: amounts typed and assigned, undo of invalid
// keystrokes, display masks, null values, blank and dated pickers, limits.

#include "core/base/Clock.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/base/MoneyFormat.h"
#include "core/base/Vars.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QDate kToday(2026, 3, 15);
const QChar nbsp(0x00A0); // the Russian thousand separator

void focusIn(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void focusOut(QWidget *w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// The text a date edit shows; a blank control shows nothing but blanks.
QString shown(TKtDateEdit &e) { return e.findChild<QLineEdit *>()->text().trimmed(); }
} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void checkMoneyText_data();
    void checkMoneyText();
    void formatFloat_data();
    void formatFloat();
    void moneyFieldFormat_data();
    void moneyFieldFormat();

    void currencyDefaults();
    void typingAnAmount();
    void invalidKeystrokeIsUndone_data();
    void invalidKeystrokeIsUndone();
    void loneMinusWhenNegativesAllowed();
    void clearingGivesNullAndOneChange();
    void exponentIsFormattedOnExit();
    void focusEnterFormatsAndSelectsAll();
    void assigningValues_data();
    void assigningValues();
    void assigningTheStoredValueKeepsTheText();
    void disabledEditTakesValuesSilently();
    void negativesSwitchedOffEmptiesNegativeAmount();
    void twoEditsUndoToTheirOwnText();

    void dateStartsBlank();
    void dateAssignments_data();
    void dateAssignments();
    void clearingKeys_data();
    void clearingKeys();
    void arrowKeyOnBlankTakesTodayThenActs();
    void clickOnBlankTakesToday();
    void tabThroughBlankLeavesItBlank();
    void focusExitRereadsOnlyDatedPicker();
    void userChangeRaisesChangeTwice();
};

void ControlsTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    SetTodayProvider([] { return kToday; });
}

void ControlsTest::cleanupTestCase()
{
    SetTodayProvider({});
    QLocale::setDefault(QLocale::c());
}

void ControlsTest::checkMoneyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("two decimals") << "12,34" << false << true << 12.34;
    QTest::newRow("trailing separator") << "12," << false << true << 12.0;
    QTest::newRow("leading separator") << ",5" << false << true << 0.5;
    QTest::newRow("third decimal") << "12,345" << false << false << 0.0;
    QTest::newRow("point is not the separator") << "12.34" << false << false << 0.0;
    QTest::newRow("second separator") << "1,2,3" << false << false << 0.0;
    QTest::newRow("group separator blank") << "1 234" << false << false << 0.0;
    QTest::newRow("group separator nbsp") << QStringLiteral("1") + nbsp + QStringLiteral("234") << false << false << 0.0;
    QTest::newRow("exponent") << "1E3" << false << true << 1000.0;
    QTest::newRow("negative exponent without negatives") << "1E-3" << false << false << 0.0;
    QTest::newRow("minus without negatives") << "-5" << false << false << 0.0;
    QTest::newRow("minus with negatives") << "-5,5" << true << true << -5.5;
    QTest::newRow("letter") << "12a" << false << false << 0.0;
    QTest::newRow("infinity") << "inf" << true << false << 0.0;
    QTest::newRow("nan") << "nan" << true << false << 0.0;
    QTest::newRow("overflow") << "1E400" << true << false << 0.0;
    QTest::newRow("beyond kopecks") << "1E17" << false << false << 0.0;
    QTest::newRow("empty") << "" << true << false << 0.0;
}

void ControlsTest::checkMoneyText()
{
    QFETCH(QString, text);
    QFETCH(bool, allowNegative);
    QFETCH(bool, valid);
    QFETCH(double, value);
    double v = -999;
    QCOMPARE(CheckMoneyText(text, allowNegative, &v), valid);
    if (valid)
        QCOMPARE(v, value);
    else
        QCOMPARE(v, -999.0);
}

void ControlsTest::formatFloat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QString g = nbsp;
    QTest::newRow("edit mask") << "0.00" << 1234.5 << "1234,50";
    QTest::newRow("negative") << "0.00" << -3.0 << "-3,00";
    QTest::newRow("rounds to zero") << "0.00" << -0.001 << "0,00";
    QTest::newRow("grouped") << "#,##0.00" << 1234567.891 << "1" + g + "234" + g + "567,89";
    QTest::newRow("grouped small") << ",0.00" << 0.0 << "0,00";
    QTest::newRow("grouped negative") << ",0.00" << -1234.0 << "-1" + g + "234,00";
    QTest::newRow("quoted suffix") << ",0.00' руб.';-,0.00 ' руб.'" << 5.0 << "5,00 руб.";
    QTest::newRow("negative section") << ",0.00' руб.';-,0.00 ' руб.'" << -5.0 << "-5,00  руб.";
    QTest::newRow("optional decimals") << "0.0#" << 1.5 << "1,5";
    QTest::newRow("no integer digit") << "#.##" << 0.5 << ",5";
}

void ControlsTest::formatFloat()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatFloat(mask, value), text);
}

void ControlsTest::moneyFieldFormat_data()
{
    QTest::addColumn<bool>("showCurrency");
    QTest::addColumn<bool>("useSystem");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QString g = nbsp;
    QTest::newRow("number only") << false << true << " руб." << 1234.5 << "1" + g + "234,50";
    QTest::newRow("number only negative") << false << false << " руб." << -1234.5 << "-1" + g + "234,50";
    QTest::newRow("locale currency") << true << true << " руб." << 1234.5 << "1" + g + "234,50" + g + "₽";
    QTest::newRow("custom suffix") << true << false << " руб." << 1234.5 << "1" + g + "234,50 руб.";
    QTest::newRow("custom suffix negative") << true << false << " руб." << -1234.5 << "-1" + g + "234,50  руб.";
    QTest::newRow("suffix is plain text") << true << false << " '0;#" << 2.0 << "2,00 '0;#";
}

void ControlsTest::moneyFieldFormat()
{
    QFETCH(bool, showCurrency);
    QFETCH(bool, useSystem);
    QFETCH(QString, custom);
    QFETCH(double, value);
    QFETCH(QString, text);
    ShowCurrencyInGrid = showCurrency;
    UseSystemCurrency = useSystem;
    CustomCurrency = custom;
    MoneyFieldFormat bcd, flt;
    SetBCDFieldFormat(bcd);
    SetFloatFieldFormat(flt);
    QCOMPARE(FormatMoneyField(bcd, value), text);
    QCOMPARE(FormatMoneyField(flt, value), text);
    QCOMPARE(FormatMoneyForGrid(value), text);
    ResetVarsToDefaults();
}

void ControlsTest::currencyDefaults()
{
    TKtCurrencyEdit e;
    QCOMPARE(e.Format(), QStringLiteral("0.00"));
    QVERIFY(e.AllowNegativeValues());
    QVERIFY(e.IsNull());
    QVERIFY(e.text().isEmpty());
    QVERIFY(e.alignment() & Qt::AlignRight);
}

void ControlsTest::typingAnAmount()
{
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    QTest::keyClicks(&e, QStringLiteral("12,34"));
    QCOMPARE(e.text(), QStringLiteral("12,34"));
    QCOMPARE(e.Value().toDouble(), 12.34);
    QCOMPARE(spy.count(), 5); // one per accepted keystroke
}

void ControlsTest::invalidKeystrokeIsUndone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret"); // where the next key goes
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowNegative");
    QTest::newRow("third decimal") << "12,34" << 5 << "5" << false;
    QTest::newRow("letter") << "12" << 2 << "a" << false;
    QTest::newRow("second separator") << "12," << 3 << "," << false;
    QTest::newRow("minus not allowed") << "12" << 0 << "-" << false;
    QTest::newRow("minus inside a number") << "12" << 1 << "-" << true;
    QTest::newRow("letter in the middle") << "1234" << 2 << "x" << false;
    QTest::newRow("point") << "12" << 2 << "." << false;
}

void ControlsTest::invalidKeystrokeIsUndone()
{
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QString, key);
    QFETCH(bool, allowNegative);
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(allowNegative);
    QTest::keyClicks(&e, typed);
    const QVariant before = e.Value();
    e.setCursorPosition(caret);
    QTest::keyClicks(&e, key);
    QCOMPARE(e.text(), typed);
    QCOMPARE(e.cursorPosition(), caret);
    QCOMPARE(e.Value(), before);
}

void ControlsTest::loneMinusWhenNegativesAllowed()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("-"));
    QCOMPARE(e.text(), QStringLiteral("-"));
    QVERIFY(e.IsNull());
    focusIn(&e);
    focusOut(&e);
    QCOMPARE(e.text(), QStringLiteral("-"));
    QVERIFY(e.IsNull());
    QTest::keyClicks(&e, QStringLiteral("7"));
    QCOMPARE(e.Value().toDouble(), -7.0);
}

void ControlsTest::clearingGivesNullAndOneChange()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("12,5"));
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Backspace);
    QVERIFY(e.text().isEmpty());
    QVERIFY(e.IsNull());
    QCOMPARE(spy.count(), 1);
}

void ControlsTest::exponentIsFormattedOnExit()
{
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    focusIn(&e);
    // "1E" alone is no number, so the exponent goes in between the digits.
    QTest::keyClicks(&e, QStringLiteral("13"));
    QTest::keyClick(&e, Qt::Key_Left);
    QTest::keyClicks(&e, QStringLiteral("E"));
    QCOMPARE(e.text(), QStringLiteral("1E3"));
    QCOMPARE(e.Value().toDouble(), 1000.0);
    focusOut(&e);
    QCOMPARE(e.text(), QStringLiteral("1000,00"));
    QCOMPARE(e.Value().toDouble(), 1000.0);
}

void ControlsTest::focusEnterFormatsAndSelectsAll()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("3,5"));
    focusIn(&e);
    QCOMPARE(e.text(), QStringLiteral("3,50"));
    QCOMPARE(e.selectedText(), QStringLiteral("3,50"));
}

void ControlsTest::assigningValues_data()
{
    QTest::addColumn<QVariant>("previous");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    const QVariant null;
    QTest::newRow("amount") << null << QVariant(12.5) << false << "12,50" << QVariant(12.5);
    QTest::newRow("whole number") << null << QVariant(1234) << false << "1234,00" << QVariant(1234.0);
    QTest::newRow("negative allowed") << null << QVariant(-3.25) << true << "-3,25" << QVariant(-3.25);
    QTest::newRow("negative refused") << null << QVariant(-3.25) << false << "" << null;
    QTest::newRow("too many decimals") << null << QVariant(10.125) << false << "" << null;
    // Never the previous text: the edit is empty whatever it showed before.
    QTest::newRow("too many decimals over a value") << QVariant(12.5) << QVariant(10.125) << false << "" << null;
    QTest::newRow("too many decimals, negatives allowed") << QVariant(7.0) << QVariant(0.001) << true << "" << null;
    QTest::newRow("tiny number") << QVariant(7.0) << QVariant(0.00001) << false << "" << null;
    QTest::newRow("null over a value") << QVariant(12.5) << null << false << "" << null;
    QTest::newRow("text") << null << QVariant(QStringLiteral("8,1")) << false << "8,10" << QVariant(8.1);
    QTest::newRow("not a number") << QVariant(12.5) << QVariant(QDate(2026, 1, 1)) << false << "" << null;
    QTest::newRow("infinity") << QVariant(12.5) << QVariant(qInf()) << true << "" << null;
}

void ControlsTest::assigningValues()
{
    QFETCH(QVariant, previous);
    QFETCH(QVariant, value);
    QFETCH(bool, allowNegative);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(allowNegative);
    e.SetValue(previous);
    e.SetValue(value);
    QCOMPARE(e.text(), text);
    QCOMPARE(e.Value(), expected);
}

void ControlsTest::assigningTheStoredValueKeepsTheText()
{
    TKtCurrencyEdit e;
    e.SetValue(12.5);
    QCOMPARE(e.text(), QStringLiteral("12,50"));
    e.setCursorPosition(5);
    QTest::keyClick(&e, Qt::Key_Backspace); // "12,5": the same amount, unformatted
    QCOMPARE(e.text(), QStringLiteral("12,5"));
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    e.SetValue(12.5);
    QCOMPARE(e.text(), QStringLiteral("12,5"));
    QCOMPARE(spy.count(), 0);
}

void ControlsTest::disabledEditTakesValuesSilently()
{
    TKtCurrencyEdit e;
    e.setEnabled(false);
    e.SetFormat(QStringLiteral("#,##0.00"));
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    e.SetValue(1234.5);
    QCOMPARE(e.text(), QStringLiteral("1") + nbsp + QStringLiteral("234,50"));
    QCOMPARE(e.Value().toDouble(), 1234.5);
    e.SetValue(10.125);
    QVERIFY(e.text().isEmpty());
    QVERIFY(e.IsNull());
    e.SetValue(QVariant());
    QCOMPARE(spy.count(), 0);
}

void ControlsTest::negativesSwitchedOffEmptiesNegativeAmount()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("-5"));
    e.SetAllowNegativeValues(false);
    QVERIFY(e.text().isEmpty());
    QVERIFY(e.IsNull());
    // The last valid text "-5" is no longer valid: an invalid key empties the edit.
    QTest::keyClicks(&e, QStringLiteral("x"));
    QVERIFY(e.text().isEmpty());
}

void ControlsTest::twoEditsUndoToTheirOwnText()
{
    TKtCurrencyEdit a, b;
    QTest::keyClicks(&a, QStringLiteral("1,11"));
    QTest::keyClicks(&b, QStringLiteral("22"));
    QTest::keyClicks(&a, QStringLiteral("1"));
    QTest::keyClicks(&b, QStringLiteral("q"));
    QCOMPARE(a.text(), QStringLiteral("1,11"));
    QCOMPARE(b.text(), QStringLiteral("22"));
}

void ControlsTest::dateStartsBlank()
{
    TKtDateEdit e;
    QVERIFY(e.IsBlank());
    QVERIFY(e.Value().isNull());
    QVERIFY(shown(e).isEmpty());
    QCOMPARE(e.Date(), kToday);
    QVERIFY(e.calendarPopup());
}

void ControlsTest::dateAssignments_data()
{
    QTest::addColumn<QVariant>("previous");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes"); // of the second assignment
    const QVariant null;
    const QVariant d1(QDate(2024, 5, 9));
    QTest::newRow("date on blank") << null << d1 << d1 << "09.05.2024" << 1;
    QTest::newRow("date time") << null << QVariant(QDateTime(QDate(2024, 5, 9), QTime(13, 0))) << d1 << "09.05.2024" << 1;
    QTest::newRow("short date text") << null << QVariant(QStringLiteral("09.05.2024")) << d1 << "09.05.2024" << 1;
    QTest::newRow("same date") << d1 << d1 << d1 << "09.05.2024" << 0;
    QTest::newRow("null on blank") << null << null << null << "" << 0;
    QTest::newRow("null on dated") << d1 << null << null << "" << 1;
    QTest::newRow("below the minimum") << d1 << QVariant(QDate(1979, 12, 31)) << d1 << "09.05.2024" << 1;
    QTest::newRow("below the minimum on blank") << null << QVariant(QDate(1979, 12, 31)) << null << "" << 1;
    QTest::newRow("the minimum") << d1 << QVariant(QDate(1980, 1, 1)) << QVariant(QDate(1980, 1, 1)) << "01.01.1980" << 1;
    QTest::newRow("above the maximum") << d1 << QVariant(QDate(2101, 1, 1)) << d1 << "09.05.2024" << 1;
    QTest::newRow("not a date") << d1 << QVariant(QStringLiteral("завтра")) << null << "" << 1;
    QTest::newRow("invalid date") << d1 << QVariant(QDate()) << null << "" << 1;
}

void ControlsTest::dateAssignments()
{
    QFETCH(QVariant, previous);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    QFETCH(QString, text);
    QFETCH(int, changes);
    TKtDateEdit e;
    e.SetMinDate(QDate(1980, 1, 1));
    e.SetMaxDate(QDate(2100, 12, 31));
    e.SetValue(previous);
    QSignalSpy spy(&e, &TKtDateEdit::changed);
    e.SetValue(value);
    QCOMPARE(e.Value(), expected);
    QCOMPARE(e.IsBlank(), expected.isNull());
    QCOMPARE(shown(e), text);
    if (!expected.isNull())
        QCOMPARE(e.Date(), expected.toDate());
    QCOMPARE(spy.count(), changes);
}

void ControlsTest::clearingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Delete") << int(Qt::Key_Delete);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace);
}

void ControlsTest::clearingKeys()
{
    QFETCH(int, key);
    TKtDateEdit e;
    e.SetValue(QDate(2025, 2, 3));
    QSignalSpy spy(&e, &TKtDateEdit::changed);
    QTest::keyClick(&e, Qt::Key(key));
    QVERIFY(e.Value().isNull());
    QVERIFY(e.IsBlank());
    QVERIFY(shown(e).isEmpty());
    QCOMPARE(spy.count(), 1);
    // The picker keeps its date for the next take-over.
    QCOMPARE(e.Date(), QDate(2025, 2, 3));
    QTest::keyClick(&e, Qt::Key(key));
    QVERIFY(e.IsBlank());
    QCOMPARE(spy.count(), 1);
}

void ControlsTest::arrowKeyOnBlankTakesTodayThenActs()
{
    TKtDateEdit e;
    QTest::keyClick(&e, Qt::Key_Up);
    QCOMPARE(e.Value(), QVariant(kToday.addDays(1)));
    QCOMPARE(shown(e), QStringLiteral("16.03.2026"));

    TKtDateEdit shift;
    QTest::keyClick(&shift, Qt::Key_Shift);
    QCOMPARE(shift.Value(), QVariant(kToday));
}

void ControlsTest::clickOnBlankTakesToday()
{
    TKtDateEdit e;
    QSignalSpy spy(&e, &TKtDateEdit::changed);
    QTest::mouseClick(e.findChild<QLineEdit *>(), Qt::LeftButton);
    QCOMPARE(e.Value(), QVariant(kToday));
    QCOMPARE(shown(e), QStringLiteral("15.03.2026"));
    QCOMPARE(spy.count(), 1);
    QTest::mouseClick(e.findChild<QLineEdit *>(), Qt::RightButton);
    QCOMPARE(spy.count(), 1);
}

void ControlsTest::tabThroughBlankLeavesItBlank()
{
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *date = new TKtDateEdit(&form);
    auto *after = new QLineEdit(&form);
    before->move(0, 0);
    date->move(0, 30);
    after->move(0, 60);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    before->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QVERIFY(date->IsBlank());
    QVERIFY(shown(*date).isEmpty());

    date->SetValue(QDate(2025, 1, 1));
    date->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // leaves even a dated control
    QCOMPARE(QApplication::focusWidget(), after);
}

void ControlsTest::focusExitRereadsOnlyDatedPicker()
{
    TKtDateEdit blank, dated;
    dated.SetValue(QDate(2025, 6, 1));
    // The picker's date moved without Value following (no change step ran).
    {
        const QSignalBlocker block(&dated);
        dated.setDate(QDate(2025, 6, 2));
    }
    focusOut(&blank);
    focusOut(&dated);
    QVERIFY(blank.IsBlank());
    QVERIFY(blank.Value().isNull());
    QCOMPARE(dated.Value(), QVariant(QDate(2025, 6, 2)));
}

void ControlsTest::userChangeRaisesChangeTwice()
{
    TKtDateEdit e;
    e.SetValue(QDate(2025, 6, 1));
    QSignalSpy spy(&e, &TKtDateEdit::changed);
    QTest::keyClick(&e, Qt::Key_Up); // the day field is selected when a date is shown
    QCOMPARE(spy.count(), 2);
    QCOMPARE(e.Value(), QVariant(QDate(2025, 6, 2)));
    QCOMPARE(e.Date(), QDate(2025, 6, 2));
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
