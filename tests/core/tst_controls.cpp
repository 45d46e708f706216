// The money and date edits: amounts typed and assigned, undo of invalid
// keystrokes, display masks, null values, blank and dated pickers, limits.

#include "core/base/Clock.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/widgets/TextLimit.h"
#include "core/base/MoneyFormat.h"
#include "core/base/Vars.h"
#include "core/db/ListModel.h"
#include "app/Application.h"
#include "RealMessageBoxes.h"
#include "TestSupport.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The fixed day that initTestCase makes the edits' today, so expectations such as 16.03.2026 after
// Up on a blank date, or 15.03.2026 after a click, hold on any run. Tests that need another today
// set it themselves and put this one back with a scope guard.
const QDate kToday(2026, 3, 15);
// Grouped expectations are built with this character, not with a blank, so they compare equal to
// what FormatFloat, the grid and the edits produce under the Russian default locale.
const QChar nbsp(0x00A0); // the Russian thousand separator

// Sends the focus event straight to the widget, so an edit that is neither shown nor in an active
// window still runs its entry step, which formats the text and selects it all.
void focusIn(QWidget *w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// The matching exit event: it lets a lone edit run its leaving step (an exponent written out, a
// dated picker re-read) without a second widget to take the focus.
void focusOut(QWidget *w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

// An amount in kopecks, or null for an invalid QVariant.
std::optional<Money> amount(const QVariant &kopecks)
{
    // Data rows use a default QVariant for "no amount", so that case becomes nullopt and compares
    // equal to Value() of an empty edit; any valid variant is read as a count of kopecks.
    if (!kopecks.isValid())
        return std::nullopt;
    return Money::fromKopecks(kopecks.toLongLong());
}

// A point of a line edit where a click puts the cursor at `position`.
QPoint pointAtCursorPosition(QLineEdit *edit, int position)
{
    // Tries each pixel column along the vertical middle and returns the first one whose click
    // position is `position`. For the date "31.02.2026" and position 2 this is a point just after
    // "31". With no such column the result is the default point at the top-left corner.
    for (int x = 0; x < edit->width(); ++x)
        if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == position)
            return QPoint(x, edit->height() / 2);
    return {};
}

// Keys as a person presses them: "=text" types the text, any other step is
// one key with its modifiers ("Ctrl+A", "Shift+Left", "Backspace").
void pressKeys(QWidget *widget, const QStringList &steps)
{
    for (const QString &step : steps) {
        // A step of "=31.02.2026" types those ten characters one by one, exactly as keyClicks
        // does.
        if (step.startsWith(QLatin1Char('='))) {
            QTest::keyClicks(widget, step.mid(1));
        } else {
            // Any other step is parsed as a key sequence, and only its first chord is used, so
            // "Shift+Left" becomes Key_Left with ShiftModifier and "Return" becomes Key_Return
            // with no modifier.
            const QKeyCombination key = QKeySequence::fromString(step)[0];
            QTest::keyClick(widget, key.key(), key.keyboardModifiers());
        }
    }
}

// The text a date edit shows; a blank control shows nothing but blanks.
QString shown(TKtDateEdit &e) { return e.findChild<QLineEdit *>()->text().trimmed(); }

// A form with a date edit for 01.01.1980 to 31.12.2100 and the field after
// it, shown and made active.
struct DateForm : QWidget {
    // Both fields are children of the form. The next field is moved 40 pixels down so the two do
    // not overlap and a click on it lands on it alone.
    TKtDateEdit *date = new TKtDateEdit(this);
    QLineEdit *next = new QLineEdit(this);
    // The range is set before the value, so the value is checked against it. Following
    // dateAssignments, a form built with 31.12.1979 would start blank, not dated.
    explicit DateForm(const QVariant &value)
    {
        date->SetMinDate(QDate(1980, 1, 1));
        date->SetMaxDate(QDate(2100, 12, 31));
        date->SetValue(value);
        next->move(0, 40);
        // Shown and made the active window so that Tab and clicks pass through the real focus
        // chain. Tests then wait with qWaitForWindowActive before they type.
        show();
        QApplication::setActiveWindow(this);
    }
};
// A dialog with a money field for amounts that cannot be negative, the field
// after it, a default button that saves, as a form's does, once the
// amount's entry is checked, and a date field last; shown and made active,
// or, modal, left to be run with exec().
struct AmountForm : QDialog {
    // The amount field comes first, so it is the one holding the focus when the form opens.
    TKtCurrencyEdit *amount = new TKtCurrencyEdit(this);
    QLineEdit *next = new QLineEdit(this);
    QPushButton *save = new QPushButton(QStringLiteral("Сохранить"), this);
    TKtDateEdit *date = new TKtDateEdit(this);
    // Counts only the clicks on save that got past the amount's CheckEntry, so a refused entry
    // must leave it at 0.
    int saves = 0;
    // The defaults give a field that refuses negatives in a form that is shown at once. With modal
    // set, the form is left hidden for exec() to show.
    explicit AmountForm(bool allowNegative = false, bool modal = false)
    {
        amount->SetAllowNegativeValues(allowNegative);
        next->move(0, 40);
        save->move(0, 80);
        // As the default button, save is pressed by Return in the form's fields. Tests check
        // through `saves` that a refused entry does not let it save.
        save->setDefault(true);
        date->SetMinDate(QDate(1980, 1, 1));
        date->SetMaxDate(QDate(2100, 12, 31));
        date->move(0, 120);
        // The slot counts a save only when CheckEntry accepts the amount, the same check a real
        // form makes before it saves.
        connect(save, &QPushButton::clicked, this, [this] {
            if (amount->CheckEntry())
                ++saves;
        });
        // Set before the modal return so the amount holds the focus once exec() shows the form. It
        // is set again after show so that it holds the focus in the active window too.
        amount->setFocus();
        if (modal)
            return;
        show();
        QApplication::setActiveWindow(this);
        amount->setFocus();
    }
};
} // namespace

// Each slot ending in _data fills a table of rows, and QtTest runs the slot with the same name
// once per row, reading the row's values with QFETCH.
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
    void keyMakingNoAmountIsRefusedByName_data();
    void keyMakingNoAmountIsRefusedByName();
    void refusedEntryWarnsAtEveryAttempt_data();
    void refusedEntryWarnsAtEveryAttempt();
    void amountsTypedInEveryLocale_data();
    void amountsTypedInEveryLocale();
    void datesTypedInEveryLocale_data();
    void datesTypedInEveryLocale();
    void invalidKeystrokeIsUndone_data();
    void invalidKeystrokeIsUndone();
    void typedAndPastedAmounts_data();
    void typedAndPastedAmounts();
    void pasteGoesToTheCursor_data();
    void pasteGoesToTheCursor();
    void keypadDecimalKeyIsTheSeparator_data();
    void keypadDecimalKeyIsTheSeparator();
    void markTypedBeforeTheDigits();
    void undoAfterTypedSeparator_data();
    void undoAfterTypedSeparator();
    void loneMinusWhenNegativesAllowed();
    void clearingGivesNullAndOneChange();
    void exponentIsFormattedOnExit();
    void focusEnterFormatsAndSelectsAll();
    void assigningValues_data();
    void assigningValues();
    void assigningKopecksWithoutCurrencyDecimals();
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
    void typedDates_data();
    void typedDates();
    void twoDigitYearsOfPastDates_data();
    void twoDigitYearsOfPastDates();
    void datesAfterTodayRefused_data();
    void datesAfterTodayRefused();
    void refusedDateCorrectedAfterAClick_data();
    void refusedDateCorrectedAfterAClick();
    void refusedDateIsAnOrdinaryEdit_data();
    void refusedDateIsAnOrdinaryEdit();
    void dateWideEnoughForItsText();
    void pastedDates_data();
    void pastedDates();
    void menuPasteIsChecked_data();
    void menuPasteIsChecked();
    void quotedTexts_data();
    void quotedTexts();
};

// The Russian default locale makes ',' the decimal mark and the no-break space the group mark in
// every expectation below. The today provider pins the date edits' notion of today.
void ControlsTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    SetTodayProvider([] { return kToday; });
}

// Puts back the C locale and the default today provider, so later code in the same process sees
// neither of them.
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
    QTest::addColumn<qint64>("kopecks");
    // Rows give a text, whether negatives are allowed, whether the text is an amount, and the
    // kopecks it must give. For example "12,34" gives 1234 kopecks.
    QTest::newRow("two decimals") << "12,34" << false << true << qint64(1234);
    // A text that ends in the separator is a whole amount: 12 roubles, 1200 kopecks.
    QTest::newRow("trailing separator") << "12," << false << true << qint64(1200);
    QTest::newRow("leading separator") << ",5" << false << true << qint64(50);
    // In a double, 0.29 times 100 is 28.999999999999996, which truncation would turn into 28.
    // Expecting exactly 29 kopecks checks that the digits are converted without going through a
    // double.
    QTest::newRow("not a double on the way") << "0,29" << false << true << qint64(29);
    // 899999999999999999 kopecks is beyond 2^53, so no double holds it exactly. It still lies
    // below the qint64 maximum of about 9.22e18.
    QTest::newRow("largest amount, to the kopeck") << "8999999999999999,99" << false << true << qint64(899999999999999999);
    QTest::newRow("third decimal") << "12,345" << false << false << qint64(0);
    QTest::newRow("point as the separator") << "12.34" << false << true << qint64(1234);
    // With a point as the decimal mark, blank-grouped thousands are still read: 1 234.5 roubles is
    // 123450 kopecks.
    QTest::newRow("point, groups by blanks") << "1 234.5" << false << true << qint64(123450);
    QTest::newRow("point after a comma") << "1,2.3" << false << false << qint64(0);
    QTest::newRow("third decimal after a point") << "12.345" << false << false << qint64(0);
    QTest::newRow("second separator") << "1,2,3" << false << false << qint64(0);
    QTest::newRow("groups by blanks") << "1 234 567,5" << false << true << qint64(123456750);
    QTest::newRow("groups by nbsp") << QStringLiteral("1") + nbsp + QStringLiteral("234") << false << true << qint64(123400);
    QTest::newRow("negative grouped") << "-12 345" << true << true << qint64(-1234500);
    // Groups after the first must have exactly three digits, so both "12 34" and "1 2345" are
    // refused.
    QTest::newRow("group of two") << "12 34" << false << false << qint64(0);
    QTest::newRow("group of four") << "1 2345" << false << false << qint64(0);
    QTest::newRow("blank among decimals") << "1 234,5 0" << false << false << qint64(0);
    QTest::newRow("trailing blank") << "12 " << false << true << qint64(1200);
    QTest::newRow("leading blank") << " 12" << false << true << qint64(1200);
    QTest::newRow("blank after the separator") << "12, " << false << true << qint64(1200);
    // A trailing line break, CR LF or tab, as a copied spreadsheet cell brings, is dropped, and
    // the amount is taken.
    QTest::newRow("line break after") << "250.75\n" << false << true << qint64(25075);
    QTest::newRow("CR LF after") << "1500,50\r\n" << false << true << qint64(150050);
    QTest::newRow("tab after") << "250.75\t" << false << true << qint64(25075);
    QTest::newRow("blank inside the decimals") << "12, 5" << false << false << qint64(0);
    QTest::newRow("blank before the separator") << "12 ,5" << false << false << qint64(0);
    QTest::newRow("tab between groups") << "1\t234" << false << false << qint64(0);
    QTest::newRow("leading point") << ".75" << false << true << qint64(75);
    QTest::newRow("minus, then the separator") << "-,5" << true << true << qint64(-50);
    // 1E3 is 1000 roubles, which is 100000 kopecks.
    QTest::newRow("exponent") << "1E3" << false << true << qint64(100000);
    // Written out, 1,5e2 would be 150, yet it is refused: the test expects the exponent to be
    // counted among the decimals.
    QTest::newRow("exponent counts as decimals") << "1,5e2" << false << false << qint64(0);
    QTest::newRow("exponent without digits") << "1E" << false << false << qint64(0);
    // A minus in the exponent is refused while negatives are not allowed, even though 1E-2 itself
    // is positive. With negatives allowed, 7E-2 gives 7 kopecks.
    QTest::newRow("negative exponent without negatives") << "1E-2" << false << false << qint64(0);
    QTest::newRow("negative exponent, whole kopecks") << "7E-2" << true << true << qint64(7);
    // 1E-3 roubles is a tenth of a kopeck, so no whole number of kopecks matches it.
    QTest::newRow("finer than a kopeck") << "1E-3" << true << false << qint64(0);
    QTest::newRow("minus without negatives") << "-5" << false << false << qint64(0);
    QTest::newRow("minus with negatives") << "-5,5" << true << true << qint64(-550);
    QTest::newRow("letter") << "12a" << false << false << qint64(0);
    QTest::newRow("infinity") << "inf" << true << false << qint64(0);
    QTest::newRow("nan") << "nan" << true << false << qint64(0);
    // 1E400 is beyond any double, and 1E16 roubles (1e18 kopecks) is above the largest accepted
    // amount, 8999999999999999,99.
    QTest::newRow("overflow") << "1E400" << true << false << qint64(0);
    QTest::newRow("beyond kopecks") << "1E16" << false << false << qint64(0);
    QTest::newRow("empty") << "" << true << false << qint64(0);
}

void ControlsTest::checkMoneyText()
{
    QFETCH(QString, text);
    QFETCH(bool, allowNegative);
    QFETCH(bool, valid);
    QFETCH(qint64, kopecks);
    // The -999 sentinel shows that a refused text leaves the output untouched, since rows that are
    // not valid expect it back unchanged.
    Money v = Money::fromKopecks(-999);
    QCOMPARE(CheckMoneyText(text, allowNegative, &v), valid);
    QCOMPARE(v.kopecks(), valid ? kopecks : qint64(-999));
}

void ControlsTest::formatFloat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<qint64>("kopecks");
    QTest::addColumn<QString>("text");
    const QString g = nbsp;
    // Rows pair a mask and an amount with the text FormatFloat must give. The "0.00" mask writes
    // 123450 kopecks as 1234,50 with no grouping.
    QTest::newRow("edit mask") << "0.00" << qint64(123450) << "1234,50";
    QTest::newRow("negative") << "0.00" << qint64(-300) << "-3,00";
    // -125 kopecks is -1.25. With one decimal the half rounds away from zero to -1,3.
    QTest::newRow("rounds half away from zero") << "0.0" << qint64(-125) << "-1,3";
    // -40 kopecks rounded to a whole number gives "0", not "-0".
    QTest::newRow("rounds to zero") << "0" << qint64(-40) << "0";
    QTest::newRow("grouped") << "#,##0.00" << qint64(123456789) << "1" + g + "234" + g + "567,89";
    QTest::newRow("grouped small") << ",0.00" << qint64(0) << "0,00";
    QTest::newRow("grouped negative") << ",0.00" << qint64(-123400) << "-1" + g + "234,00";
    // Two sections split by ';': the second is used for negative amounts, and quoted text is
    // copied literally.
    QTest::newRow("quoted suffix") << ",0.00' руб.';-,0.00 ' руб.'" << qint64(500) << "5,00 руб.";
    // The negative section has its own blank before the quoted suffix, so its result has two
    // blanks before "руб.".
    QTest::newRow("negative section") << ",0.00' руб.';-,0.00 ' руб.'" << qint64(-500) << "-5,00  руб.";
    QTest::newRow("optional decimals") << "0.0#" << qint64(150) << "1,5";
    QTest::newRow("no integer digit") << "#.##" << qint64(50) << ",5";
    // An empty mask gives the general form, with no trailing zero: -123450 kopecks becomes
    // -1234,5.
    QTest::newRow("general form") << "" << qint64(-123450) << "-1234,5";
    // The rouble part here is 9007199254740993, one more than 2^53, a value that no double can
    // hold. The expected text keeps its last digit, so the formatting cannot go through a double.
    QTest::newRow("beyond a double's digits") << ",0.00" << qint64(900719925474099301) << "9" + g + "007" + g + "199" + g + "254" + g + "740" + g + "993,01";
}

void ControlsTest::formatFloat()
{
    QFETCH(QString, mask);
    QFETCH(qint64, kopecks);
    QFETCH(QString, text);
    QCOMPARE(FormatFloat(mask, Money::fromKopecks(kopecks)), text);
}

void ControlsTest::moneyFieldFormat_data()
{
    QTest::addColumn<bool>("showCurrency");
    QTest::addColumn<bool>("useSystem");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<qint64>("kopecks");
    QTest::addColumn<QString>("text");
    const QString g = nbsp;
    QTest::newRow("number only") << false << true << " руб." << qint64(123450) << "1" + g + "234,50";
    QTest::newRow("number only negative") << false << false << " руб." << qint64(-123450) << "-1" + g + "234,50";
    QTest::newRow("locale currency") << true << true << " руб." << qint64(123450) << "1" + g + "234,50" + g + "₽";
    QTest::newRow("custom suffix") << true << false << " руб." << qint64(123450) << "1" + g + "234,50 руб.";
    QTest::newRow("custom suffix negative") << true << false << " руб." << qint64(-123450) << "-1" + g + "234,50 руб.";
    // A custom suffix is appended as plain text, so a quote and a ';' in it do not act as mask
    // syntax.
    QTest::newRow("suffix is plain text") << true << false << " '0;#" << qint64(200) << "2,00 '0;#";
}

void ControlsTest::moneyFieldFormat()
{
    QFETCH(bool, showCurrency);
    QFETCH(bool, useSystem);
    QFETCH(QString, custom);
    QFETCH(qint64, kopecks);
    QFETCH(QString, text);
    const VarsGuard restore;
    // These globals decide the grid's money format: with the currency shown, UseSystemCurrency
    // picks the locale's symbol, and otherwise CustomCurrency is appended.
    ShowCurrencyInGrid = showCurrency;
    UseSystemCurrency = useSystem;
    CustomCurrency = custom;
    const Money value = Money::fromKopecks(kopecks);
    // The two ways of formatting a grid amount must give the same text for every row.
    QCOMPARE(FormatMoneyField(GridMoneyFormat(), value), text);
    QCOMPARE(FormatMoneyForGrid(value), text);
}

// The state a new money edit must start in: the "0.00" format, negatives allowed, no value, no
// text, right-aligned.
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
    // The spy is connected before typing so that it counts the signal for each of the five keys of
    // "12,34".
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    QTest::keyClicks(&e, QStringLiteral("12,34"));
    QCOMPARE(e.text(), QStringLiteral("12,34"));
    QCOMPARE(e.Value(), amount(1234));
    QCOMPARE(spy.count(), 5); // one per accepted keystroke
}

void ControlsTest::keyMakingNoAmountIsRefusedByName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<int>("end"); // 0 Tab, 1 Enter, 2 a click on the next field
    QTest::addColumn<QString>("warning");
    const QString notAmount = QStringLiteral("\"%1\" не является суммой!");
    // The warning quotes the text as the field holds it. A point typed as the first mark is held
    // as the decimal comma, so the typed "12.345" is named as "12,345".
    QTest::newRow("third decimal, Tab") << "1,505" << false << 0 << "\"1,505\" — больше двух знаков после запятой!";
    QTest::newRow("third decimal, Enter") << "12.345" << false << 1 << "\"12,345\" — больше двух знаков после запятой!";
    QTest::newRow("comma grouping, Tab") << "1,500.00" << false << 0 << notAmount.arg("1,500.00");
    QTest::newRow("comma grouping, Enter") << "1,500.00" << false << 1 << notAmount.arg("1,500.00");
    QTest::newRow("comma grouping, a click") << "1,500.00" << false << 2 << notAmount.arg("1,500.00");
    // Only the first mark is turned into a comma, so "1.500,00" is held and named as "1,500,00".
    QTest::newRow("point grouping") << "1.500,00" << false << 0 << notAmount.arg("1,500,00");
    QTest::newRow("second mark") << "12,," << false << 0 << notAmount.arg("12,,");
    QTest::newRow("minus not allowed") << "-250" << false << 1 << "\"-250\" — сумма не может быть отрицательной!";
    QTest::newRow("minus inside a number") << "1-2" << true << 0 << notAmount.arg("1-2");
}

// A digit, mark or sign that would make the text another amount than the
// one typed is not dropped without a word: the text stays as typed with no
// amount, and ending the entry refuses it by name, the focus staying, the
// form's default button not pressed. Corrected, it is taken.
void ControlsTest::keyMakingNoAmountIsRefusedByName()
{
    QFETCH(QString, typed);
    QFETCH(bool, allowNegative);
    QFETCH(int, end);
    QFETCH(QString, warning);
    // The boxes the fields raise are read back from `dialogs`, so none may appear before the entry
    // ends.
    const DialogRecorder dialogs;
    AmountForm form(allowNegative);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Typing alone raises nothing and leaves the field without an amount, however wrong the text
    // is.
    QTest::keyClicks(form.amount, typed);
    QVERIFY(form.amount->IsNull());
    QVERIFY(dialogs.boxes.isEmpty());
    if (end == 0)
        QTest::keyClick(form.amount, Qt::Key_Tab);
    else if (end == 1)
        QTest::keyClick(form.amount, Qt::Key_Return);
    else
        QTest::mouseClick(form.next, Qt::LeftButton);
    // Exactly one box, naming the text. The focus stays in the amount, the default button has not
    // saved, and no key reached the next field.
    QCOMPARE(dialogs.texts(), QStringList{warning});
    QCOMPARE(QApplication::focusWidget(), form.amount);
    QVERIFY(form.amount->IsNull());
    QCOMPARE(form.saves, 0);
    QVERIFY(form.isVisible());
    QVERIFY(form.next->text().isEmpty());
    // Corrected as in any edit: the text as typed, then the amount meant.
    QTest::keyClick(form.amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.amount, QStringLiteral("1 500,5"));
    QTest::keyClick(form.amount, Qt::Key_Tab);
    QCOMPARE(form.amount->Value(), amount(150050));
    // Once the entry ends, the amount is written with two decimals: "1 500,5" becomes "1500,50",
    // and no new box appears.
    QCOMPARE(form.amount->text(), QStringLiteral("1500,50"));
    QCOMPARE(QApplication::focusWidget(), form.next);
    QCOMPARE(dialogs.boxes.size(), 1);
}

void ControlsTest::refusedEntryWarnsAtEveryAttempt_data()
{
    QTest::addColumn<bool>("date"); // else the amount
    // Attempts to leave the field, one after another: a key ("Tab",
    // "Shift+Tab", "Return"), "click" (into the next field) or "save" (a
    // click on the form's save button).
    QTest::addColumn<QStringList>("attempts");
    // Each sequence of attempts runs once for the amount and once for the date, so both fields are
    // held to the same rule.
    for (const bool date : {false, true}) {
        const char *field = date ? "date" : "amount";
        QTest::addRow("%s: Tab three times", field) << date << QStringList{"Tab", "Tab", "Tab"};
        QTest::addRow("%s: Shift+Tab twice", field) << date << QStringList{"Shift+Tab", "Shift+Tab"};
        QTest::addRow("%s: Enter, then a click elsewhere", field) << date << QStringList{"Return", "click"};
        QTest::addRow("%s: Enter twice", field) << date << QStringList{"Return", "Return"};
        QTest::addRow("%s: a click elsewhere twice, then Tab", field) << date << QStringList{"click", "click", "Tab"};
        QTest::addRow("%s: Tab, then save twice", field) << date << QStringList{"Tab", "save", "save"};
        QTest::addRow("%s: save, then Enter", field) << date << QStringList{"save", "Return"};
    }
}

// A refused amount or date is refused with one warning at every attempt to
// leave it, whatever the attempt before it was; the warning is a real box,
// which takes the focus while it is open and gives it back when closed with
// Enter. A click on the save button that the field refused to leave for
// does not save.
void ControlsTest::refusedEntryWarnsAtEveryAttempt()
{
    QFETCH(bool, date);
    QFETCH(QStringList, attempts);
    // The callback given to whenModal runs while exec() is running, since it ends the dialog
    // itself with reject().
    const ModalHandlersScope handlers;
    const DialogRecorder unexpected;
    // Modal, so the form is not shown until exec(). The checks then happen inside its own event
    // loop, where the real boxes open.
    AmountForm form(false, true);
    // Both fields are held through their common base class, so one code path can drive either of
    // them.
    QWidget *field = date ? static_cast<QWidget *>(form.date) : form.amount;
    // Each value is refused for its own reason: 31.02.2026 is no day, and 1,505 has a third
    // decimal.
    const QString typed = date ? QStringLiteral("31.02.2026") : QStringLiteral("1,505");
    const QString warning = date ? QStringLiteral("Неверная дата \"31.02.2026\"! Введите дату с 01.01.1980 по 31.12.2100.")
                                 : QStringLiteral("\"1,505\" — больше двух знаков после запятой!");
    const auto fieldText = [&] { return date ? shown(*form.date) : form.amount->text(); };
    QStringList warnings;
    whenModal([&](QWidget *) {
        field->setFocus();
        QTest::keyClicks(field, typed);
        // While `boxes` is alive, the warnings come as real boxes, and their texts are collected
        // in boxes.texts.
        RealMessageBoxes boxes;
        for (int i = 0; i < attempts.size(); ++i) {
            const QString &attempt = attempts.at(i);
            // "click" and "save" are mouse clicks on the next field and on the save button. Any
            // other step is a key sent to whatever holds the focus at that moment.
            if (attempt == QLatin1String("click"))
                QTest::mouseClick(form.next, Qt::LeftButton);
            else if (attempt == QLatin1String("save"))
                QTest::mouseClick(form.save, Qt::LeftButton);
            else
                pressKeys(QApplication::focusWidget(), {attempt});
            // After each attempt the form must be active again, the field must hold the focus, and
            // the text must be as typed.
            QVERIFY(waitForActiveWindow(&form));
            QCoreApplication::processEvents();
            // Copied out so that the number of warnings can still be checked after exec() returns.
            warnings = boxes.texts;
            // After attempt i there are exactly i+1 copies of the same warning. After the third
            // Tab, for example, there are three, so every attempt warns once and no attempt is
            // silent.
            QCOMPARE(boxes.texts, QStringList(i + 1, warning));
            QCOMPARE(QApplication::focusWidget()->window(), &form);
            QVERIFY(field->hasFocus());
            QCOMPARE(fieldText(), typed);
        }
        // Closing the dialog ends exec(), and the checks below then run on the form as it was
        // left.
        form.reject();
    });
    form.exec();
    QCOMPARE(warnings.size(), attempts.size());
    QCOMPARE(form.saves, 0);
    QVERIFY(form.next->text().isEmpty());
    QVERIFY(form.amount->IsNull());
    QVERIFY(form.date->Value().isNull());
    // A box that went to the recorder and not to the real boxes would show up here.
    QVERIFY(unexpected.boxes.isEmpty());
}

void ControlsTest::amountsTypedInEveryLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("input"); // "grid": the grid's text of 1 003,75
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QVariant>("kopecks"); // null: refused by name
    const QVariant refused;
    // Every row is repeated under each system locale, the locale's name being the prefix of the
    // row's name.
    for (const auto &[name, system] : SystemLocales()) {
        const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name, what) << system; };
        row("grouped by a blank") << "1 500" << false << QVariant(qint64(150000));
        row("point") << "250.75" << false << QVariant(qint64(25075));
        row("comma") << "250,75" << false << QVariant(qint64(25075));
        row("mark first") << ",5" << false << QVariant(qint64(50));
        // A null QVariant marks rows that are refused by name, with no amount taken.
        row("comma grouping") << "1,500.00" << false << refused;
        row("comma grouping, whole") << "1,500" << false << refused;
        row("point grouping") << "1.500,00" << false << refused;
        row("third decimal") << "1,505" << false << refused;
        // A copied spreadsheet cell brings a line break; pasted, it is still 1 500,00, which is
        // 150000 kopecks.
        row("spreadsheet cell") << "1 500,00\n" << true << QVariant(qint64(150000));
        row("the grid's text typed") << "grid" << false << QVariant(qint64(100375));
        row("the grid's text pasted") << "grid" << true << QVariant(qint64(100375));
    }
}

// Under whatever locale the program starts, an amount typed or pasted as the
// grid shows amounts is that amount, and one the program would read as
// another is refused by name: nothing is taken.
void ControlsTest::amountsTypedInEveryLocale()
{
    QFETCH(QLocale, system);
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QVariant, kopecks);
    // The system locale is set first, and the program's locale is set inside it, in the same order
    // as at start-up. Both are put back when the test ends.
    const LocaleGuard systemLocale(system); // Qt's until the program sets its own
    const LocaleGuard locale(ProgramLocale()); // as the program sets it at start
    const QString g = nbsp;
    ListColumn money;
    money.kind = ListColumn::Kind::Money;
    // 100375 kopecks is 1003,75 roubles. The grid writes it with a no-break space as the group
    // mark, whatever the system locale is.
    const QString grid = ListModel::formatValue(money, QVariant::fromValue(Money::fromKopecks(100375)));
    QCOMPARE(grid, "1" + g + "003,75"); // one form of amounts whatever the locale
    // The grid's own text, no-break space included, is then what gets typed or pasted.
    if (input == QLatin1String("grid"))
        input = grid;
    const DialogRecorder dialogs;
    AmountForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    if (pasted) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(form.amount, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(form.amount, input);
    }
    QTest::keyClick(form.amount, Qt::Key_Tab);
    QCOMPARE(form.amount->Value(), amount(kopecks));
    if (kopecks.isValid()) {
        QVERIFY(dialogs.boxes.isEmpty());
        QCOMPARE(QApplication::focusWidget(), form.next);
        // An accepted amount is written back with the "0.00" mask on exit, so "1 500" is shown as
        // "1500,00".
        QCOMPARE(form.amount->text(), FormatFloat(QStringLiteral("0.00"), *form.amount->Value()));
    } else {
        // Named as the field holds it, a mark typed first shown as the decimal mark.
        QString typed = input;
        // The expected held text is the one typed with its first '.' or ',' turned into ','. For
        // example "1.500,00" becomes "1,500,00", while "1,500.00" stays as it is. Every refused
        // row has such a mark.
        const qsizetype firstMark = typed.indexOf(QRegularExpression(QStringLiteral("[.,]")));
        typed[firstMark] = QLatin1Char(',');
        QCOMPARE(form.amount->text(), typed);
        QCOMPARE(dialogs.boxes.size(), 1);
        // The warning starts with the held text in quotes, so the user sees the text as it stands
        // in the field.
        QVERIFY2(dialogs.texts().first().startsWith(QLatin1Char('"') + form.amount->text() + QLatin1Char('"')),
                 qPrintable(dialogs.texts().first()));
        QCOMPARE(QApplication::focusWidget(), form.amount);
    }
}

void ControlsTest::datesTypedInEveryLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("typed"); // "grid": the grid's text of the date
    for (const auto &[name, system] : SystemLocales()) {
        QTest::addRow("%s: two-digit year", name) << system << "01.02.80";
        QTest::addRow("%s: four-digit year", name) << system << "01.02.1980";
        QTest::addRow("%s: the grid's text", name) << system << "grid";
    }
}

// Under whatever locale the program starts, dates are shown dd.MM.yyyy, and
// a date typed as shown is that date.
void ControlsTest::datesTypedInEveryLocale()
{
    QFETCH(QLocale, system);
    QFETCH(QString, typed);
    const LocaleGuard systemLocale(system); // Qt's until the program sets its own
    const LocaleGuard locale(ProgramLocale());
    const QDate expected(1980, 2, 1);
    ListColumn column;
    column.kind = ListColumn::Kind::Date;
    // The grid gets the date as an ISO string and shows it as dd.MM.yyyy under any locale.
    const QString grid = ListModel::formatValue(column, QStringLiteral("1980-02-01"));
    QCOMPARE(grid, QStringLiteral("01.02.1980"));
    if (typed == QLatin1String("grid"))
        typed = grid;
    const DialogRecorder dialogs;
    // Starts blank, so the typed date is the only one the control can end with.
    DateForm form{QVariant()};
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.date->setFocus();
    QTest::keyClicks(form.date, typed);
    // Tab is sent to whatever holds the focus after typing, which need not be the date edit
    // itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(form.date->Value(), QVariant(expected));
    QCOMPARE(shown(*form.date), grid);
}

void ControlsTest::invalidKeystrokeIsUndone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret"); // where the next key goes
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("allowNegative");
    // A refused key leaves the text, the caret and the amount exactly as they were before it.
    QTest::newRow("letter") << "12" << 2 << "a" << false;
    QTest::newRow("letter in the middle") << "1234" << 2 << "x" << false;
    QTest::newRow("blank at the end") << "12" << 2 << " " << false;
    // A blank is not kept even where it would group thousands: "1500" with a blank typed after the
    // 1 stays "1500".
    QTest::newRow("blank between digits") << "1500" << 1 << " " << false;
    QTest::newRow("blank at the start") << "12" << 0 << " " << false;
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
    const std::optional<Money> before = e.Value();
    e.setCursorPosition(caret);
    QTest::keyClicks(&e, key);
    QCOMPARE(e.text(), typed);
    QCOMPARE(e.cursorPosition(), caret);
    QCOMPARE(e.Value(), before);
}

void ControlsTest::typedAndPastedAmounts_data()
{
    QTest::addColumn<QString>("before"); // typed first, then all selected
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("warning"); // "limit": the entry limit's
    const QVariant null;
    // Wraps kopecks in a QVariant, the form the `expected` column takes.
    const auto k = [](qint64 kopecks) { return QVariant(kopecks); };
    QTest::newRow("typed with a blank") << "" << "1 500" << false << "1500" << k(150000) << "";
    QTest::newRow("typed in groups") << "" << "1 000 000,00" << false << "1000000,00" << k(100000000) << "";
    QTest::newRow("typed trailing blank") << "" << "12 " << false << "12" << k(1200) << "";
    // 99999999,99 is the largest amount taken, 9999999999 kopecks.
    QTest::newRow("typed largest") << "" << "99999999,99" << false << "99999999,99" << k(9999999999) << "";
    // The ninth digit would pass the limit, so it is dropped with the limit's warning. 12345678
    // roubles is 1234567800 kopecks.
    QTest::newRow("typed over the limit") << "" << "123456789" << false << "12345678" << k(1234567800) << "limit";
    QTest::newRow("typed point") << "" << "250.75" << false << "250,75" << k(25075) << "";
    QTest::newRow("typed point, one decimal") << "" << "1500.5" << false << "1500,5" << k(150050) << "";
    QTest::newRow("typed point, two decimals") << "" << "1500.50" << false << "1500,50" << k(150050) << "";
    // A mark or digit that makes no amount stays as typed, with no amount
    // (refused by name when the entry ends: keyMakingNoAmountIsRefusedByName).
    QTest::newRow("typed second point") << "" << "12.3.4" << false << "12,3.4" << null << "";
    QTest::newRow("typed point after a comma") << "" << "12,3." << false << "12,3." << null << "";
    QTest::newRow("typed third decimal after a point") << "" << "12.345" << false << "12,345" << null << "";
    QTest::newRow("pasted in groups") << "" << "1 234,50" << true << "1234,50" << k(123450) << "";
    QTest::newRow("pasted point") << "" << "1500.50" << true << "1500,50" << k(150050) << "";
    QTest::newRow("pasted point in groups") << "" << "1 234.50" << true << "1234,50" << k(123450) << "";
    // A paste that is refused leaves "5" in place. The warning quotes the pasted text as it came,
    // points included.
    QTest::newRow("pasted two points") << "5" << "1.234.50" << true << "5" << k(500) << "\"1.234.50\" не является суммой!";
    QTest::newRow("pasted in nbsp groups") << "7" << QStringLiteral("1") + nbsp + QStringLiteral("234,50") << true << "1234,50" << k(123450) << "";
    QTest::newRow("pasted garbage") << "5" << "12abc" << true << "5" << k(500) << "\"12abc\" не является суммой!";
    QTest::newRow("pasted with currency") << "5" << "1 500 руб." << true << "5" << k(500) << "\"1 500 руб.\" не является суммой!";
    // On an empty edit a refused paste leaves it empty and without an amount.
    QTest::newRow("pasted bad groups") << "" << "12 34" << true << "" << null << "\"12 34\" не является суммой!";
    QTest::newRow("pasted trailing blank") << "" << "12 " << true << "12" << k(1200) << "";
    QTest::newRow("typed comma first") << "" << ",5" << false << "0,5" << k(50) << "";
    QTest::newRow("typed point first") << "" << ".75" << false << "0,75" << k(75) << "";
    // The typed point replaces the selected "9", and a mark typed first is given a leading zero:
    // "0,75".
    QTest::newRow("typed point over the digits") << "9" << ".75" << false << "0,75" << k(75) << "";
    QTest::newRow("typed point first, second point") << "" << ".7.5" << false << "0,7.5" << null << "";
    QTest::newRow("pasted comma first") << "" << ",5" << true << "0,5" << k(50) << "";
    QTest::newRow("pasted point first") << "" << ".75" << true << "0,75" << k(75) << "";
    QTest::newRow("pasted with a line break") << "" << "250.75\n" << true << "250,75" << k(25075) << "";
    QTest::newRow("pasted with CR LF") << "" << "1500,50\r\n" << true << "1500,50" << k(150050) << "";
    QTest::newRow("pasted with a tab") << "" << "250.75\t" << true << "250,75" << k(25075) << "";
    QTest::newRow("pasted with blanks around") << "" << " 250.75 " << true << "250,75" << k(25075) << "";
    QTest::newRow("pasted in groups, line break") << "" << "1 234,50\r\n" << true << "1234,50" << k(123450) << "";
    // The line break inside the paste is named as a blank, as Quoted writes line breaks.
    QTest::newRow("pasted line break inside") << "5" << "250\n75" << true << "5" << k(500) << "\"250 75\" не является суммой!";
    // 100 000 000 roubles, like 1E8 below, is above the limit of 99 999 999,99.
    QTest::newRow("pasted over the limit") << "5" << "100 000 000" << true << "5" << k(500) << "limit";
    QTest::newRow("pasted exponent over the limit") << "" << "1E8" << true << "" << null << "limit";
    // A paste the field cannot take is refused whole, and says why.
    QTest::newRow("pasted negative") << "5" << "-250,75" << true << "5" << k(500) << "\"-250,75\" — сумма не может быть отрицательной!";
    // The typographic minus sign U+2212 is recognised as a minus, so this paste is refused as
    // negative, not as no amount.
    QTest::newRow("pasted negative, typographic minus")
        << "5" << QStringLiteral("\u2212250,75") << true << "5" << k(500) << QStringLiteral("\"\u2212250,75\" — сумма не может быть отрицательной!");
    QTest::newRow("pasted with the rouble sign") << "" << QStringLiteral("1500,00 \u20bd") << true << "" << null
                                                 << QStringLiteral("\"1500,00 \u20bd\" не является суммой!");
    QTest::newRow("pasted with a comma grouping") << "5" << "1,500.00" << true << "5" << k(500) << "\"1,500.00\" не является суммой!";
    QTest::newRow("pasted with a point grouping") << "5" << "1.500,00" << true << "5" << k(500) << "\"1.500,00\" не является суммой!";
    QTest::newRow("pasted three decimals") << "5" << "12,345" << true << "5" << k(500) << "\"12,345\" — больше двух знаков после запятой!";
    // The warning names the paste with its surrounding blank and line break trimmed.
    QTest::newRow("pasted three decimals after a point") << "" << " 0.125\n" << true << "" << null
                                                         << "\"0.125\" — больше двух знаков после запятой!";
}

// Every money field is this edit: what it ends holding is the number the
// digits typed or pasted make, or the text is refused whole.
void ControlsTest::typedAndPastedAmounts()
{
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);
    const DialogRecorder dialogs;
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    QTest::keyClicks(&e, before);
    // Everything typed first is selected, so the input replaces it whole.
    e.selectAll();
    if (pasted) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeText(&e, input);
    }
    QCOMPARE(e.text(), text);
    QCOMPARE(e.Value(), amount(expected));
    // "limit" stands for the limit's warning, whose amount is grouped with no-break spaces.
    if (warning == QLatin1String("limit"))
        warning = QStringLiteral("Сумма не может превышать 99") + nbsp + QStringLiteral("999") + nbsp + QStringLiteral("999,99!");
    QCOMPARE(dialogs.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
}

void ControlsTest::pasteGoesToTheCursor_data()
{
    QTest::addColumn<QString>("before"); // typed, the cursor then at `cursor`, nothing selected
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    // Pasted after "250", the text would become "2501 500,00", which is no amount. The warning
    // names both the paste and the text it would make, and "250" stays.
    QTest::newRow("an amount after the digits") << "250" << 3 << "1 500,00" << "250"
                                                << "Вставка \"1 500,00\" даёт \"2501 500,00\", что не является суммой!";
    // Digits pasted in front of the digits are taken, and "1" makes "1250".
    QTest::newRow("digits before the digits") << "250" << 0 << "1" << "1250" << "";
    QTest::newRow("the decimals after the digits") << "250" << 3 << ",75" << "250,75" << "";
    // "45" after "12,3" would make "12,345", a third decimal, so the paste is refused.
    QTest::newRow("a third decimal") << "12,3" << 4 << "45" << "12,3"
                                     << "Вставка \"45\" даёт \"12,345\" — больше двух знаков после запятой!";
    // With negatives not allowed, a minus pasted in front of "250" is refused as a negative
    // amount.
    QTest::newRow("a minus before the digits") << "250" << 0 << "-" << "250"
                                               << "Вставка \"-\" даёт \"-250\" — сумма не может быть отрицательной!";
}

// A paste goes where typing would; a text it would make that is no amount
// is refused with the warning naming both, and the edit keeps its text.
void ControlsTest::pasteGoesToTheCursor()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    const DialogRecorder dialogs;
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    QTest::keyClicks(&e, before);
    e.setCursorPosition(cursor);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e.text(), text);
    QCOMPARE(dialogs.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // The refusal comes as a warning box, not another kind of message.
    if (!warning.isEmpty())
        QCOMPARE(dialogs.boxes.first().kind, MessageKind::Warning);
}

void ControlsTest::keypadDecimalKeyIsTheSeparator_data()
{
    QTest::addColumn<QString>("digits"); // before the decimal key
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("kopecks");
    // "250", then the keypad's decimal key, then "75" gives "250,75". A point or a comma from that
    // key leads to the same text.
    QTest::newRow("point after digits") << "250" << Qt::Key_Period << "250,75" << qint64(25075);
    QTest::newRow("point first") << "" << Qt::Key_Period << "0,75" << qint64(75);
    QTest::newRow("comma first") << "" << Qt::Key_Comma << "0,75" << qint64(75);
}

// Under a Latin layout the keypad's decimal key types ".", under others ",".
void ControlsTest::keypadDecimalKeyIsTheSeparator()
{
    QFETCH(QString, digits);
    QFETCH(Qt::Key, key);
    QFETCH(QString, text);
    QFETCH(qint64, kopecks);
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    // The digits carry the keypad modifier as well, as they do when they are typed on a real
    // keypad.
    QTest::keyClicks(&e, digits, Qt::KeypadModifier);
    QTest::keyClick(&e, key, Qt::KeypadModifier);
    QTest::keyClicks(&e, QStringLiteral("75"), Qt::KeypadModifier);
    QCOMPARE(e.text(), text);
    QCOMPARE(e.Value(), Money::fromKopecks(kopecks));
}

// A mark typed in front of the digits makes them the decimals, the caret
// after the mark as after any typed key.
void ControlsTest::markTypedBeforeTheDigits()
{
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    QTest::keyClicks(&e, QStringLiteral("75"));
    e.setCursorPosition(0);
    QTest::keyClicks(&e, QStringLiteral("."));
    QCOMPARE(e.text(), QStringLiteral("0,75"));
    // In "0,75" the caret stands at 2, just after the comma, because the zero was put in front of
    // the mark.
    QCOMPARE(e.cursorPosition(), 2);
    QCOMPARE(e.Value(), amount(75));
}

void ControlsTest::undoAfterTypedSeparator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("kopecks");
    // A third decimal or a second mark is kept as typed but gives no amount, and undo and redo
    // must still handle it.
    QTest::newRow("point, a third decimal kept as typed") << "12.345" << "12,345" << QVariant();
    QTest::newRow("comma, a third decimal kept as typed") << "12,345" << "12,345" << QVariant();
    QTest::newRow("point, a second point kept as typed") << "1.5." << "1,5." << QVariant();
    QTest::newRow("point first") << ".5" << "0,5" << QVariant(qint64(50));
}

// Undo takes back what was typed, and redo brings it again, whatever marks
// were typed on the way, and also a text that is no amount.
void ControlsTest::undoAfterTypedSeparator()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QVariant, kopecks);
    TKtCurrencyEdit e;
    e.SetAllowNegativeValues(false);
    QTest::keyClicks(&e, typed);
    QCOMPARE(e.text(), text);
    // A single undo takes back all that was typed, leaving the edit empty and without an amount.
    QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(e.text(), QString());
    QVERIFY(e.IsNull());
    // Redo brings back the same text and the same amount, or the same lack of one.
    QTest::keyClick(&e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(e.text(), text);
    QCOMPARE(e.Value(), amount(kopecks));
}

void ControlsTest::loneMinusWhenNegativesAllowed()
{
    TKtCurrencyEdit e;
    // Negatives are allowed by default, so a lone minus is held as text, though it is not yet an
    // amount.
    QTest::keyClicks(&e, QStringLiteral("-"));
    QCOMPARE(e.text(), QStringLiteral("-"));
    QVERIFY(e.IsNull());
    // Entering and leaving neither clears nor formats the lone minus. A digit typed after it then
    // makes "-7", which is -700 kopecks.
    focusIn(&e);
    focusOut(&e);
    QCOMPARE(e.text(), QStringLiteral("-"));
    QVERIFY(e.IsNull());
    QTest::keyClicks(&e, QStringLiteral("7"));
    QCOMPARE(e.Value(), amount(-700));
}

void ControlsTest::clearingGivesNullAndOneChange()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("12,5"));
    // Connected after typing, so the spy counts only the clearing.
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
    QCOMPARE(e.Value(), amount(100000));
    focusOut(&e);
    // On exit "1E3" is written out as 1000 roubles with two decimals. The amount does not change.
    QCOMPARE(e.text(), QStringLiteral("1000,00"));
    QCOMPARE(e.Value(), amount(100000));
}

void ControlsTest::focusEnterFormatsAndSelectsAll()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("3,5"));
    focusIn(&e);
    // Entering formats "3,5" as "3,50" and selects it all, so the next key replaces it.
    QCOMPARE(e.text(), QStringLiteral("3,50"));
    QCOMPARE(e.selectedText(), QStringLiteral("3,50"));
}

void ControlsTest::assigningValues_data()
{
    QTest::addColumn<QVariant>("previous"); // kopecks, or invalid for null
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("allowNegative");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    const QVariant null;
    const auto k = [](qint64 kopecks) { return QVariant(kopecks); };
    // Each row assigns `previous` first, then `value`, and checks the text and the amount the edit
    // ends with.
    QTest::newRow("amount") << null << k(1250) << false << "12,50" << k(1250);
    QTest::newRow("whole number") << null << k(123400) << false << "1234,00" << k(123400);
    QTest::newRow("one kopeck") << null << k(1) << false << "0,01" << k(1);
    QTest::newRow("negative allowed") << null << k(-325) << true << "-3,25" << k(-325);
    // Never the previous text: the edit is empty whatever it showed before.
    QTest::newRow("negative refused") << k(700) << k(-325) << false << "" << null;
    QTest::newRow("null over a value") << k(1250) << null << false << "" << null;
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
    // The first assignment gives the edit something to show, so that the second can be seen to
    // replace or clear it.
    e.SetValue(amount(previous));
    e.SetValue(amount(value));
    QCOMPARE(e.text(), text);
    QCOMPARE(e.Value(), amount(expected));
}

// A locale whose currency has no decimals cannot show kopecks: such an
// amount leaves the edit empty.
void ControlsTest::assigningKopecksWithoutCurrencyDecimals()
{
    TKtCurrencyEdit e;
    e.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // 1250 kopecks leaves 50 kopecks that a currency without decimals cannot show, so the edit is
    // left empty. 1200 kopecks is a whole 12 and is taken.
    e.SetValue(amount(1250));
    QVERIFY(e.text().isEmpty());
    QVERIFY(e.IsNull());
    e.SetValue(amount(1200));
    QCOMPARE(e.Value(), amount(1200));
}

void ControlsTest::assigningTheStoredValueKeepsTheText()
{
    TKtCurrencyEdit e;
    e.SetValue(amount(1250));
    QCOMPARE(e.text(), QStringLiteral("12,50"));
    // 5 is the end of "12,50", so Backspace removes the last zero.
    e.setCursorPosition(5);
    QTest::keyClick(&e, Qt::Key_Backspace); // "12,5": the same amount, unformatted
    QCOMPARE(e.text(), QStringLiteral("12,5"));
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    // Assigning the same 1250 kopecks keeps the unformatted "12,5" and emits no change signal.
    e.SetValue(amount(1250));
    QCOMPARE(e.text(), QStringLiteral("12,5"));
    QCOMPARE(spy.count(), 0);
}

void ControlsTest::disabledEditTakesValuesSilently()
{
    TKtCurrencyEdit e;
    e.setEnabled(false);
    // The grouped format makes 123450 kopecks "1 234,50", with a no-break space.
    e.SetFormat(QStringLiteral("#,##0.00"));
    QSignalSpy spy(&e, &TKtCurrencyEdit::changed);
    e.SetValue(amount(123450));
    QCOMPARE(e.text(), QStringLiteral("1") + nbsp + QStringLiteral("234,50"));
    QCOMPARE(e.Value(), amount(123450));
    // Even while disabled, a negative amount is refused once negatives are turned off. None of the
    // three assignments may emit a change.
    e.SetAllowNegativeValues(false);
    e.SetValue(amount(-1));
    QVERIFY(e.text().isEmpty());
    QVERIFY(e.IsNull());
    e.SetValue(std::nullopt);
    QCOMPARE(spy.count(), 0);
}

void ControlsTest::negativesSwitchedOffEmptiesNegativeAmount()
{
    TKtCurrencyEdit e;
    QTest::keyClicks(&e, QStringLiteral("-5"));
    // Turning negatives off empties an edit that holds a negative amount.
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
    // Each edit keeps its own last text: "q" in a leaves "1,11", and "q" in b leaves "221", not
    // a's text.
    QTest::keyClicks(&a, QStringLiteral("q"));
    QTest::keyClicks(&b, QStringLiteral("1"));
    QTest::keyClicks(&b, QStringLiteral("q"));
    QTest::keyClicks(&a, QStringLiteral("1")); // a third decimal: a's own text, as typed, with no amount
    QCOMPARE(a.text(), QStringLiteral("1,111"));
    QVERIFY(a.IsNull());
    QCOMPARE(b.text(), QStringLiteral("221"));
    QCOMPARE(b.Value(), amount(22100));
}

void ControlsTest::dateStartsBlank()
{
    TKtDateEdit e;
    QVERIFY(e.IsBlank());
    QVERIFY(e.Value().isNull());
    QVERIFY(shown(e).isEmpty());
    // A blank edit still holds a picker date, and that date is today.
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
    // A date and time is taken as its date alone.
    QTest::newRow("date time") << null << QVariant(QDateTime(QDate(2024, 5, 9), QTime(13, 0))) << d1 << "09.05.2024" << 1;
    QTest::newRow("short date text") << null << QVariant(QStringLiteral("09.05.2024")) << d1 << "09.05.2024" << 1;
    // Assigning the date already held, or null to a blank edit, emits no change.
    QTest::newRow("same date") << d1 << d1 << d1 << "09.05.2024" << 0;
    QTest::newRow("null on blank") << null << null << null << "" << 0;
    QTest::newRow("null on dated") << d1 << null << null << "" << 1;
    // A date outside the range is not taken: a dated edit keeps 09.05.2024, and a blank one stays
    // blank. Each such row still expects one change signal.
    QTest::newRow("below the minimum") << d1 << QVariant(QDate(1979, 12, 31)) << d1 << "09.05.2024" << 1;
    QTest::newRow("below the minimum on blank") << null << QVariant(QDate(1979, 12, 31)) << null << "" << 1;
    QTest::newRow("the minimum") << d1 << QVariant(QDate(1980, 1, 1)) << QVariant(QDate(1980, 1, 1)) << "01.01.1980" << 1;
    QTest::newRow("above the maximum") << d1 << QVariant(QDate(2101, 1, 1)) << d1 << "09.05.2024" << 1;
    // A text that is no date, and an invalid QDate, both clear the edit.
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
    // The first value is assigned before the spy exists, so the count covers the second assignment
    // alone.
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
    // Either key blanks a dated edit with one change. Pressed again on the blank edit, it changes
    // nothing.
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
    // Up on a blank edit first takes today, 15.03.2026, then steps one day on to 16.03.2026.
    QTest::keyClick(&e, Qt::Key_Up);
    QCOMPARE(e.Value(), QVariant(kToday.addDays(1)));
    QCOMPARE(shown(e), QStringLiteral("16.03.2026"));

    // A modifier alone is no key of the date; with the key it is pressed
    // with, the date is taken as for that key.
    TKtDateEdit shift;
    // Shift or Control pressed alone leaves the edit blank. Up with Shift takes today and then
    // steps, like a plain Up.
    QTest::keyClick(&shift, Qt::Key_Shift);
    QTest::keyClick(&shift, Qt::Key_Control);
    QVERIFY(shift.IsBlank());
    QTest::keyClick(&shift, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(shift.Value(), QVariant(kToday.addDays(1)));

    // A paste refused on a blank date leaves it blank, Ctrl pressed first.
    const DialogRecorder dialogs;
    TKtDateEdit paste;
    // An amount on the clipboard is no date, so the paste is refused with one box. Pressing Ctrl
    // beforehand must not take today.
    QApplication::clipboard()->setText(QStringLiteral("1 500,50"));
    QTest::keyPress(&paste, Qt::Key_Control);
    QTest::keyClick(&paste, Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(&paste, Qt::Key_Control);
    QCOMPARE(dialogs.boxes.size(), 1);
    QVERIFY(paste.IsBlank());
}

void ControlsTest::clickOnBlankTakesToday()
{
    TKtDateEdit e;
    QSignalSpy spy(&e, &TKtDateEdit::changed);
    // A left click on the blank text takes today with one change. A right click after it adds no
    // change.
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
    // Tab into the blank edit and out again leaves it blank, without taking today.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QVERIFY(date->IsBlank());
    QVERIFY(shown(*date).isEmpty());
    // Back with Shift+Tab, as a keyboard sends it: Shift alone first.
    date->setFocus();
    // Shift+Tab arrives as Key_Backtab with Shift held. Shift is released on the widget that holds
    // the focus by then.
    QTest::keyPress(date, Qt::Key_Shift);
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
    QCOMPARE(QApplication::focusWidget(), before);
    QVERIFY(date->IsBlank());

    // A dated edit also lets Tab move on to the next field.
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
        // Blocking signals moves the picker's date without the step that updates Value, so Value
        // still holds 01.06.2025 until the edit is left.
        const QSignalBlocker block(&dated);
        dated.setDate(QDate(2025, 6, 2));
    }
    focusOut(&blank);
    // Leaving the dated edit takes the picker's 02.06.2025. The blank edit stays blank, although
    // its picker holds today.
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
    // Up steps the selected day from 01.06 to 02.06, and the one user change emits the signal
    // twice.
    QTest::keyClick(&e, Qt::Key_Up); // the day field is selected when a date is shown
    QCOMPARE(spy.count(), 2);
    QCOMPARE(e.Value(), QVariant(QDate(2025, 6, 2)));
    QCOMPARE(e.Date(), QDate(2025, 6, 2));
}

void ControlsTest::typedDates_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("selectAll"); // Ctrl+A first
    QTest::addColumn<bool>("click");     // a click in the middle of the text first, not a focus move
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("refused"); // the text the warning names, or empty
    const QVariant null;
    const QVariant d1(QDate(2024, 5, 9));
    const QVariant oct1(QDate(2025, 10, 1));
    QTest::newRow("with dots") << null << false << false << "01.10.2025" << oct1 << "";
    QTest::newRow("without dots") << null << false << false << "01102025" << oct1 << "";
    QTest::newRow("two-digit year") << null << false << false << "01.10.25" << oct1 << "";
    QTest::newRow("single digits") << null << false << false << "1.1.25" << QVariant(QDate(2025, 1, 1)) << "";
    // With 09.05.2024 held, typing "07" replaces only the day, giving 07.05.2024.
    QTest::newRow("day alone") << d1 << false << false << "07" << QVariant(QDate(2024, 5, 7)) << "";
    // Separators typed first, or twice in a row, are skipped, and the digits still make
    // 01.10.2025.
    QTest::newRow("separators first and doubled") << null << false << false << "..01..10..2025" << oct1 << "";
    QTest::newRow("Ctrl+A then the date") << d1 << true << false << "01102025" << oct1 << "";
    QTest::newRow("Ctrl+A then the date with dots") << d1 << true << false << "1.10.25" << oct1 << "";
    // The range's own first and last days are taken; the days beside them are refused.
    QTest::newRow("the first allowed day") << null << false << false << "01.01.1980" << QVariant(QDate(1980, 1, 1)) << "";
    QTest::newRow("the last allowed day") << d1 << true << false << "31.12.2100" << QVariant(QDate(2100, 12, 31)) << "";
    QTest::newRow("below the range") << null << false << false << "31.12.1979" << null << "31.12.1979";
    QTest::newRow("above the range") << d1 << true << false << "01.01.2101" << d1 << "01.01.2101";
    QTest::newRow("no such day") << d1 << true << false << "31.02.2026" << d1 << "31.02.2026";
    QTest::newRow("no such day, two-digit year") << null << false << false << "31.02.25" << null << "31.02.25";
    QTest::newRow("no such month") << null << false << false << "01.13.2025" << null << "01.13.2025";
    QTest::newRow("blank, clicked in its middle") << null << false << true << "01.10.25" << oct1 << "";
    QTest::newRow("blank, clicked in its middle, without dots") << null << false << true << "01102025" << oct1 << "";
    QTest::newRow("filled, clicked in its middle, a whole date") << d1 << false << true << "01.10.2025" << oct1 << "";
    // A two-digit year from 80 years before this year (2026) to 19 after it.
    QTest::newRow("year 00") << null << false << false << "01.02.00" << QVariant(QDate(2000, 2, 1)) << "";
    QTest::newRow("year 45") << null << false << false << "01.02.45" << QVariant(QDate(2045, 2, 1)) << "";
    QTest::newRow("year 46 is 1946, below the range") << d1 << true << false << "01.02.46" << d1 << "01.02.46";
    QTest::newRow("year 80") << null << false << false << "01.02.80" << QVariant(QDate(1980, 2, 1)) << "";
    QTest::newRow("year 99") << null << false << false << "15.07.99" << QVariant(QDate(1999, 7, 15)) << "";
}

// The date typed key by key into a form: what is taken is the date typed,
// or nothing with one warning while the focus stays; the next field gets no key.
void ControlsTest::typedDates()
{
    QFETCH(QVariant, before);
    QFETCH(bool, selectAll);
    QFETCH(bool, click);
    QFETCH(QString, keys);
    QFETCH(QVariant, expected);
    QFETCH(QString, refused);
    const DialogRecorder dialogs;
    DateForm form(before);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TKtDateEdit *date = form.date;
    QLineEdit *next = form.next;
    if (click) {
        // Where a mouse puts the cursor: the middle section (the month).
        auto *text = date->findChild<QLineEdit *>();
        // The click lands in the middle of the text; a focus move would select the whole date
        // instead.
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    } else {
        date->setFocus();
    }
    if (selectAll)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // The keys go one at a time, and the focus is checked before each one, so that no key can move
    // the focus to the next field.
    for (QChar c : keys) {
        QCOMPARE(QApplication::focusWidget(), date);
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(next->text().isEmpty());
    QCOMPARE(date->Value(), expected);
    if (refused.isEmpty()) {
        QVERIFY(dialogs.boxes.isEmpty());
        QCOMPARE(QApplication::focusWidget(), next);
        // A taken date is shown in full, so "1.1.25" is shown as "01.01.2025".
        QCOMPARE(shown(*date), expected.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    } else {
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Неверная дата \"%1\"! Введите дату с 01.01.1980 по 31.12.2100.").arg(refused)});
        QCOMPARE(QApplication::focusWidget(), date);
        QCOMPARE(shown(*date), refused); // what was typed, not another date
        // The refused text is selected: the next date typed replaces it.
        QTest::keyClicks(date, QStringLiteral("02.03.2024"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(date->Value(), QVariant(QDate(2024, 3, 2)));
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QVERIFY(next->text().isEmpty());
}

void ControlsTest::twoDigitYearsOfPastDates_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<FutureDates>("future");
    QTest::addColumn<bool>("paste"); // else typed key by key
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    const QDate dec13(2026, 12, 13);
    const FutureDates never = FutureDates::Never;
    // With today 13.12.2026 in a field that takes no future dates, the year is the latest one
    // ending in the two digits that keeps the date not after today.
    QTest::newRow("40 is 1940") << dec13 << never << false << "15.06.40" << QDate(1940, 6, 15);
    QTest::newRow("this year, before today") << dec13 << never << false << "15.06.26" << QDate(2026, 6, 15);
    QTest::newRow("today itself") << dec13 << never << false << "13.12.26" << QDate(2026, 12, 13);
    // 14.12.2026 would be the day after today, so the year goes a century back, to 1926. For the
    // same reason "27" gives 1927.
    QTest::newRow("this year, after today: a century back") << dec13 << never << false << "14.12.26" << QDate(1926, 12, 14);
    QTest::newRow("next year's digits") << dec13 << never << false << "01.01.27" << QDate(1927, 1, 1);
    QTest::newRow("00") << dec13 << never << false << "01.01.00" << QDate(2000, 1, 1);
    QTest::newRow("99") << dec13 << never << false << "31.12.99" << QDate(1999, 12, 31);
    // A single digit is a two-digit year: "5" is 2005.
    QTest::newRow("one digit") << dec13 << never << false << "1.1.5" << QDate(2005, 1, 1);
    // On 15.03.2026, 24 is 2024, a leap year, so 29.02 exists and is taken.
    QTest::newRow("a leap day") << QDate(2026, 3, 15) << never << false << "29.02.24" << QDate(2024, 2, 29);
    QTest::newRow("four digits are the year typed") << dec13 << never << false << "15.06.1940" << QDate(1940, 6, 15);
    QTest::newRow("pasted") << dec13 << never << true << "15.06.40" << QDate(1940, 6, 15);
    QTest::newRow("pasted, after today") << dec13 << never << true << "14.12.26" << QDate(1926, 12, 14);
    // In the middle of a year the month decides as much as the day.
    const QDate jun15(2026, 6, 15);
    QTest::newRow("mid-year: today") << jun15 << never << false << "15.06.26" << QDate(2026, 6, 15);
    QTest::newRow("mid-year: the day after today") << jun15 << never << false << "16.06.26" << QDate(1926, 6, 16);
    QTest::newRow("mid-year: an earlier month") << jun15 << never << false << "30.05.26" << QDate(2026, 5, 30);
    QTest::newRow("mid-year: the next month") << jun15 << never << false << "01.07.26" << QDate(1926, 7, 1);
    QTest::newRow("mid-year: two months on") << jun15 << never << false << "01.08.26" << QDate(1926, 8, 1);
    QTest::newRow("mid-year: December") << jun15 << never << false << "01.12.26" << QDate(1926, 12, 1);
    QTest::newRow("mid-year: pasted, the next month") << jun15 << never << true << "01.07.26" << QDate(1926, 7, 1);
    // A field whose date may be ahead keeps the window of 19 years ahead.
    QTest::newRow("a field that may be ahead") << dec13 << FutureDates::Possible << false << "15.06.40" << QDate(2040, 6, 15);
}

// A two-digit year of a date that cannot be after today (a birth date) is
// the latest year ending in those digits that keeps the date not after today.
void ControlsTest::twoDigitYearsOfPastDates()
{
    QFETCH(QDate, today);
    QFETCH(FutureDates, future);
    QFETCH(bool, paste);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    // The guard puts kToday back on every way out of the function, including a failing QCOMPARE,
    // which returns early.
    SetTodayProvider([today] { return today; });
    const auto restoreToday = qScopeGuard([] { SetTodayProvider([] { return kToday; }); });
    const DialogRecorder dialogs;
    DateForm form((QVariant()));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TKtDateEdit *date = form.date;
    // The lower bound goes down to 1900 so that years such as 1926 and 1940 fall inside the range.
    date->SetMinDate(QDate(1900, 1, 1));
    date->SetFutureDates(future);
    date->setFocus();
    if (paste) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(date, text);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(dialogs.texts(), QStringList());
    QCOMPARE(date->Value(), QVariant(expected));
}

void ControlsTest::datesAfterTodayRefused_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<FutureDates>("future");
    QTest::addColumn<QStringList>("keys"); // for pressKeys; "paste=text" pastes the text
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("warning"); // empty: none
    const QDate dec13(2026, 12, 13), jun15(2026, 6, 15);
    const FutureDates never = FutureDates::Never;
    const QVariant was(QDate(1990, 1, 1));
    // The warning for a date after today is filled in with the refused date and with today as the
    // last day allowed.
    const QString later = QStringLiteral("Дата \"%1\" позже сегодняшней! Введите дату с 01.01.1900 по %2.");
    QTest::newRow("a year ahead, four digits") << dec13 << never << QStringList{"Ctrl+A", "=15.06.2040", "Tab"} << was
                                              << later.arg("15.06.2040", "13.12.2026");
    QTest::newRow("tomorrow") << dec13 << never << QStringList{"Ctrl+A", "=14.12.2026", "Return"} << was
                              << later.arg("14.12.2026", "13.12.2026");
    QTest::newRow("today") << dec13 << never << QStringList{"Ctrl+A", "=13.12.2026", "Tab"} << QVariant(dec13) << "";
    QTest::newRow("pasted") << dec13 << never << QStringList{"paste=15.06.2040"} << was << later.arg("15.06.2040", "13.12.2026");
    QTest::newRow("mid-year, next month") << jun15 << never << QStringList{"Ctrl+A", "=01.07.2026", "Tab"} << was
                                          << later.arg("01.07.2026", "15.06.2026");
    // Past the range's last day, the usual invalid-date warning is shown, but with today as its
    // upper bound.
    QTest::newRow("past the last day any field takes") << dec13 << never << QStringList{"Ctrl+A", "=01.01.2101", "Tab"} << was
                                                       << "Неверная дата \"01.01.2101\"! Введите дату с 01.01.1900 по 13.12.2026.";
    // The picker's own keys stop at today.
    QTest::newRow("the year's arrow at today") << dec13 << never << QStringList{"Ctrl+A", "=13.12.2026", "Up", "Up", "Tab"}
                                               << QVariant(dec13) << "";
    QTest::newRow("a field that may be ahead") << dec13 << FutureDates::Possible << QStringList{"Ctrl+A", "=15.06.2040", "Tab"}
                                               << QVariant(QDate(2040, 6, 15)) << "";
}

// A date that cannot be after today (a birth date) is refused with a word
// when one after today is typed or pasted, however its year is written; the
// focus stays and the date held before is kept.
void ControlsTest::datesAfterTodayRefused()
{
    QFETCH(QDate, today);
    QFETCH(FutureDates, future);
    QFETCH(QStringList, keys);
    QFETCH(QVariant, expected);
    QFETCH(QString, warning);
    SetTodayProvider([today] { return today; });
    const auto restoreToday = qScopeGuard([] { SetTodayProvider([] { return kToday; }); });
    const DialogRecorder dialogs;
    DateForm form(QVariant(QDate(1990, 1, 1)));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TKtDateEdit *date = form.date;
    date->SetMinDate(QDate(1900, 1, 1));
    date->SetFutureDates(future);
    date->setFocus();
    // A step starting "paste=" puts the rest of the step on the clipboard and presses Ctrl+V. Any
    // other step goes through pressKeys.
    for (const QString &step : std::as_const(keys)) {
        if (step.startsWith(QLatin1String("paste="))) {
            QApplication::clipboard()->setText(step.mid(6));
            QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
        } else {
            pressKeys(QApplication::focusWidget(), {step});
        }
    }
    QCOMPARE(dialogs.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(date->Value(), expected);
    if (!warning.isEmpty())
        QVERIFY(date->hasFocus());
}

void ControlsTest::refusedDateCorrectedAfterAClick_data()
{
    QTest::addColumn<int>("backspaces"); // after the click, which falls after the day
    QTest::addColumn<QString>("typed");  // then
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("refusedAgain"); // the text named by a second warning, or empty
    // The click puts the cursor after "31". Two Backspaces remove the day, and "28" makes
    // 28.02.2026, which is taken.
    QTest::newRow("day corrected") << 2 << "28" << QVariant(QDate(2026, 2, 28)) << "";
    // One Backspace leaves "3", and "0" makes "30.02.2026", still no day, so it is refused once
    // more.
    QTest::newRow("corrected to another impossible day") << 1 << "0" << QVariant() << "30.02.2026";
    QTest::newRow("left again as it was") << 0 << "" << QVariant() << "31.02.2026";
}

// A refused date warns once; a click into it then only places the cursor, and
// leaving it again warns again, once, while it is still no date.
void ControlsTest::refusedDateCorrectedAfterAClick()
{
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(QVariant, expected);
    QFETCH(QString, refusedAgain);
    const DialogRecorder dialogs;
    DateForm form((QVariant()));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TKtDateEdit *date = form.date;
    auto *text = date->findChild<QLineEdit *>();
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("31.02.2026"));
    QTest::keyClick(date, Qt::Key_Tab);
    const QString warning = QStringLiteral("Неверная дата \"%1\"! Введите дату с 01.01.1980 по 31.12.2100.");
    QCOMPARE(dialogs.texts(), QStringList{warning.arg(QStringLiteral("31.02.2026"))});

    // The click only places the cursor at 2: it raises no box and selects nothing.
    QTest::mouseClick(text, Qt::LeftButton, {}, pointAtCursorPosition(text, 2));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), date);
    QCOMPARE(text->text(), QStringLiteral("31.02.2026"));
    QCOMPARE(text->cursorPosition(), 2);
    QVERIFY(!text->hasSelectedText());
    // The window getting the focus back late, from the warning's box, keeps the cursor.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(date, &back);
    QCOMPARE(text->text(), QStringLiteral("31.02.2026"));
    QCOMPARE(text->cursorPosition(), 2);
    QVERIFY(!text->hasSelectedText());

    // The edits are made from the cursor the click left.
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(date, Qt::Key_Backspace);
    QTest::keyClicks(date, typed);
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(date->Value(), expected);
    QVERIFY(form.next->text().isEmpty());
    if (refusedAgain.isEmpty()) {
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(QApplication::focusWidget(), form.next);
        QCOMPARE(shown(*date), expected.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    } else {
        QCOMPARE(dialogs.texts(), (QStringList{warning.arg(QStringLiteral("31.02.2026")), warning.arg(refusedAgain)}));
        QCOMPARE(QApplication::focusWidget(), date);
        QCOMPARE(shown(*date), refusedAgain);
    }
}

void ControlsTest::refusedDateIsAnOrdinaryEdit_data()
{
    QTest::addColumn<QStringList>("keys"); // after the warning for 31.02.2026
    QTest::addColumn<QString>("leave");     // the key that ends the entry
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("refusedAgain"); // the text named by a second warning, or empty
    const QVariant was(QDate(2026, 3, 15));
    const QString refused = QStringLiteral("31.02.2026");
    // The cursor and selection keys leave the text refused: only leaving warns again.
    for (const char *key : {"Ctrl+A", "Home", "End", "Left", "Right", "Up", "Down", "Shift+Left", "Shift+Right", "Shift+Home",
                            "Shift+End", "Ctrl+Left", "Shift+Up"})
        QTest::newRow(key) << QStringList{QString::fromLatin1(key)} << "Tab" << was << refused;
    QTest::newRow("Home, Enter") << QStringList{"Home"} << "Return" << was << refused;
    QTest::newRow("Ctrl+A, a new date, Enter") << QStringList{"Ctrl+A", "=10.12.2026"} << "Return" << QVariant(QDate(2026, 12, 10)) << "";
    QTest::newRow("Ctrl+A, a new date without dots") << QStringList{"Ctrl+A", "=10122026"} << "Tab" << QVariant(QDate(2026, 12, 10)) << "";
    QTest::newRow("a new date at once") << QStringList{"=01.02.2026"} << "Tab" << QVariant(QDate(2026, 2, 1)) << "";
    QTest::newRow("Home, Delete twice, the day") << QStringList{"Home", "Delete", "Delete", "=28"} << "Tab" << QVariant(QDate(2026, 2, 28)) << "";
    // End and Backspace remove the final "6", and "7" makes 31.02.2027, still no day.
    QTest::newRow("End, Backspace, a digit") << QStringList{"End", "Backspace", "=7"} << "Tab" << was << "31.02.2027";
    // Corrected to a date with more after it: refused whole, not taken as the date.
    QTest::newRow("the day, and more after the year") << QStringList{"Home", "Delete", "Delete", "=28", "End", "=.5"} << "Tab" << was
                                                      << "28.02.2026.5";
    // Left, Home and three Rights put the cursor after "31.". Two Shift+Rights select "02", and
    // "03" replaces it, making 31.03.2026, which is taken.
    QTest::newRow("Left, Shift+Left, another month") << QStringList{"Left", "Home", "Right", "Right", "Right", "Shift+Right", "Shift+Right", "=03"}
                                                    << "Return" << QVariant(QDate(2026, 3, 31)) << "";
    // The refused text is selected, so Backspace or Delete empties it, and leaving the edit then
    // gives no date and no warning.
    QTest::newRow("Backspace: no date") << QStringList{"Backspace"} << "Tab" << QVariant() << "";
    QTest::newRow("Delete: no date") << QStringList{"Delete"} << "Tab" << QVariant() << "";
}

// After a refusal the text is edited as in any edit, key by key, without a
// word; the date is read again, and refused again while it is none, only
// when the entry ends.
void ControlsTest::refusedDateIsAnOrdinaryEdit()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, leave);
    QFETCH(QVariant, expected);
    QFETCH(QString, refusedAgain);
    const DialogRecorder dialogs;
    DateForm form(QDate(2026, 3, 15));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TKtDateEdit *date = form.date;
    auto *text = date->findChild<QLineEdit *>();
    date->setFocus();
    pressKeys(date, {"Ctrl+A", "=31.02.2026", "Return"});
    const QString warning = QStringLiteral("Неверная дата \"%1\"! Введите дату с 01.01.1980 по 31.12.2100.");
    QCOMPARE(dialogs.texts(), QStringList{warning.arg(QStringLiteral("31.02.2026"))});

    // What a plain edit with the refused text, all of it selected, makes of the same keys.
    QLineEdit plain(QStringLiteral("31.02.2026"));
    plain.selectAll();
    pressKeys(&plain, keys);
    pressKeys(date, keys);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(QApplication::focusWidget(), date);
    QCOMPARE(text->text(), plain.text());
    QCOMPARE(text->cursorPosition(), plain.cursorPosition());
    QCOMPARE(text->selectedText(), plain.selectedText());
    // The date held before does not change while the text is edited, only when the entry ends.
    QCOMPARE(date->Value(), QVariant(QDate(2026, 3, 15)));

    pressKeys(date, {leave});
    QCOMPARE(date->Value(), expected);
    QVERIFY(form.next->text().isEmpty());
    if (refusedAgain.isEmpty()) {
        QCOMPARE(dialogs.boxes.size(), 1);
        if (leave == QLatin1String("Tab"))
            QCOMPARE(QApplication::focusWidget(), form.next);
    } else {
        QCOMPARE(dialogs.texts(), (QStringList{warning.arg(QStringLiteral("31.02.2026")), warning.arg(refusedAgain)}));
        QCOMPARE(QApplication::focusWidget(), date);
        QCOMPARE(shown(*date), refusedAgain);
    }
}

// A form may make the edit narrower than its text: the edit keeps the width.
void ControlsTest::dateWideEnoughForItsText()
{
    QWidget form;
    auto *date = new TKtDateEdit(&form);
    date->SetValue(QDate(2026, 10, 28));
    // The edit is made 80 pixels wide, then checked at its usual font and at one 4 points bigger.
    date->setGeometry(0, 0, 80, 22);
    QFont big = date->font();
    big.setPointSize(big.pointSize() + 4);
    for (const QFont &font : {date->font(), big}) {
        date->setFont(font);
        date->resize(80, 22);
        form.show();
        // Its size hint holds the text of any date with the frame, margins and button.
        QVERIFY2(date->width() >= date->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 < %2").arg(date->width()).arg(date->sizeHint().width())));
    }
}

void ControlsTest::pastedDates_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("typed"); // before the paste, an entry not yet ended
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typedAfter"); // after the paste, then Tab
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("refused"); // the text the warning names, or empty
    const QVariant null;
    const QVariant d1(QDate(2024, 5, 9));
    const QVariant oct1(QDate(2025, 10, 1));
    QTest::newRow("whole date") << d1 << "" << "01.10.2025" << "" << oct1 << "";
    QTest::newRow("two-digit year, on a blank date") << null << "" << "01.10.25" << "" << oct1 << "";
    QTest::newRow("single digits, blanks around") << d1 << "" << " 1.10.25 " << "" << oct1 << "";
    QTest::newRow("digits only") << d1 << "" << "01102025" << "" << oct1 << "";
    QTest::newRow("no such day") << d1 << "" << "31.02.2026" << "" << d1 << "31.02.2026";
    QTest::newRow("below the range") << d1 << "" << "01.01.1975" << "" << d1 << "01.01.1975";
    QTest::newRow("the first allowed day") << d1 << "" << "01.01.1980" << "" << QVariant(QDate(1980, 1, 1)) << "";
    QTest::newRow("the last allowed day") << null << "" << "31.12.2100" << "" << QVariant(QDate(2100, 12, 31)) << "";
    QTest::newRow("the day before the first") << d1 << "" << "31.12.1979" << "" << d1 << "31.12.1979";
    QTest::newRow("the day after the last") << null << "" << "01.01.2101" << "" << null << "01.01.2101";
    QTest::newRow("not a date: nothing of it taken") << d1 << "" << "1 октября" << "" << d1 << "1 октября";
    QTest::newRow("an amount") << d1 << "" << "1.500,00" << "" << d1 << "1.500,00";
    QTest::newRow("an amount with three decimals") << d1 << "" << "12,345" << "" << d1 << "12,345";
    QTest::newRow("a negative amount") << d1 << "" << "-250,75" << "" << d1 << "-250,75";
    // A text that is more than one date is refused, not taken as its first date.
    QTest::newRow("two dates run together") << d1 << "" << "01.01.2026.01.01.2026" << "" << d1 << "01.01.2026.01.01.2026";
    QTest::newRow("a digit after the year") << d1 << "" << "01.10.20251" << "" << d1 << "01.10.20251";
    QTest::newRow("a separator after the year") << d1 << "" << "01.10.2025." << "" << d1 << "01.10.2025.";
    QTest::newRow("two separators") << d1 << "" << "01..10.2025" << "" << d1 << "01..10.2025";
    QTest::newRow("a separator first") << d1 << "" << ".01.10.2025" << "" << d1 << ".01.10.2025";
    // The tab in the paste is named as a blank in the warning.
    QTest::newRow("a tab and more") << d1 << "" << "01.01.2026\tx" << "" << d1 << "01.01.2026 x";
    QTest::newRow("blanks and a tab around") << d1 << "" << " 01.01.2026\t" << "" << QVariant(QDate(2026, 1, 1)) << "";
    // Five dates joined by points make 54 characters, more than a warning names. The warning cuts
    // the text to QuotedChars-1 characters followed by an ellipsis.
    const QString many = QStringList(5, QStringLiteral("01.01.2026")).join(QLatin1Char('.'));
    QTest::newRow("a long text, named cut") << d1 << "" << many << "" << d1 << many.left(QuotedChars - 1) + QChar(0x2026);
    // A refused paste into "15.0" leaves that partial entry in place. Typing "6.2025" afterwards
    // completes it as 15.06.2025.
    QTest::newRow("into a date being typed, which goes on") << d1 << "15.0" << "31.02.2026" << "6.2025" << QVariant(QDate(2025, 6, 15))
                                                          << "31.02.2026";
}

// A pasted date is taken whole or refused whole at once, never corrected to
// another: a refused paste warns once, naming what was pasted, and the
// control keeps what it had, a date being typed included.
void ControlsTest::pastedDates()
{
    QFETCH(QVariant, before);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, typedAfter);
    QFETCH(QVariant, expected);
    QFETCH(QString, refused);
    const DialogRecorder dialogs;
    DateForm form(before);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TKtDateEdit *date = form.date;
    QLineEdit *next = form.next;
    date->setFocus();
    QTest::keyClicks(date, typed);
    // Read after the typing, so a refused paste must leave even a partial entry as it was.
    const QString shownBefore = shown(*date);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    if (refused.isEmpty()) {
        QVERIFY(dialogs.boxes.isEmpty());
        QCOMPARE(shown(*date), expected.toDate().toString(QStringLiteral("dd.MM.yyyy")));
    } else {
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Неверная дата \"%1\"! Введите дату с 01.01.1980 по 31.12.2100.").arg(refused)});
        QCOMPARE(shown(*date), shownBefore);
        QCOMPARE(date->Value(), before);
    }
    QTest::keyClicks(date, typedAfter);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // After the paste, Tab raises no box of its own. Only a refused paste has raised one.
    QCOMPARE(dialogs.boxes.size(), refused.isEmpty() ? 0 : 1);
    QCOMPARE(date->Value(), expected);
    QVERIFY(next->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), next);
}

void ControlsTest::menuPasteIsChecked_data()
{
    QTest::addColumn<bool>("date"); // else a money edit
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    QTest::newRow("money, an amount") << false << "1 500,50" << "1500,50" << "";
    QTest::newRow("money, three decimals") << false << "12,345" << "" << "\"12,345\" — больше двух знаков после запятой!";
    QTest::newRow("date, a date") << true << "01.10.2025" << "01.10.2025" << "";
    QTest::newRow("date, no such day") << true << "31.02.2026" << ""
                                       << "Неверная дата \"31.02.2026\"! Введите дату с 01.01.1980 по 31.12.2100.";
}

// The paste of an edit's own menu is checked as Ctrl+V is.
void ControlsTest::menuPasteIsChecked()
{
    QFETCH(bool, date);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    const DialogRecorder dialogs;
    DateForm form((QVariant()));
    auto *money = new TKtCurrencyEdit(&form);
    money->SetAllowNegativeValues(false);
    QWidget *edit = date ? static_cast<QWidget *>(form.date) : money;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QApplication::clipboard()->setText(pasted);
    bool pastedFromMenu = false;
    // QLineEdit runs its context menu in a nested event loop. This zero timer fires inside that
    // loop, finds the open menu, triggers its Paste and closes it.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) {
                action->trigger();
                pastedFromMenu = true;
            }
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    // The date's menu belongs to its inner QLineEdit, so for a date field the event is sent there.
    QApplication::sendEvent(date ? static_cast<QWidget *>(form.date->findChild<QLineEdit *>()) : money, &menuEvent);
    // Fails if no Paste action was found in the menu, which would mean nothing was pasted at all.
    QVERIFY(pastedFromMenu);
    QCOMPARE(date ? ::shown(*form.date) : money->text(), shown);
    QCOMPARE(dialogs.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
}

void ControlsTest::quotedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    const QString forty(40, QLatin1Char('7'));
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("short") << "12,345" << "\"12,345\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("40 characters, whole") << forty << "\"" + forty + "\"";
    // 41 characters are cut to 39 followed by "…", so the quoted text is 40 characters long.
    QTest::newRow("41 characters, cut") << forty + "8" << "\"" + forty.left(39) + "…\"";
    QTest::newRow("10,000 digits") << QString(10000, QLatin1Char('9')) << "\"" + QString(39, QLatin1Char('9')) + "…\"";
    // Line breaks and tabs are named as blanks, and CR LF counts as a single blank.
    QTest::newRow("line breaks and tabs are blanks") << "1\r\n500\t00" << "\"1 500 00\"";
    // A surrogate pair counts as one character: 38 x's and three emoji make 41 characters, which
    // are cut to 38 x's, one emoji and "…".
    QTest::newRow("a pair of surrogates is one character")
        << QString(38, QLatin1Char('x')) + emoji + emoji + emoji << "\"" + QString(38, QLatin1Char('x')) + emoji + "…\"";
}

// What a message names of a refused value: one line, cut with "…" past 40 characters.
void ControlsTest::quotedTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(Quoted(text), quoted);
}

// A full QApplication, since the tests show windows, open menus and use the clipboard.
QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
