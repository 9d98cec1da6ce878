// The interface settings: each scroll-bar mode gives exactly its bars on the three text
// memos, whichever mode came before, while the memos sit on a page the user is not
// looking at; other memos, the texts and the saves are left alone; `cb_1` takes the
// task-bar button away and brings it back.

#include "options/interface_page.h"
#include "widgets/memo.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using widgets::ScrollBars;

namespace {

const char *const kCaptions[] = {"Без бегунков", "Только вертикальный", "Только горизонтальный", "Оба бегунка"};

// The memos on one page and the settings page on another of a shown page control, as in
// the window: while the user picks a mode, the memos are hidden.
struct Fixture {
    Fixture()
    {
        auto *memoPage = new QWidget;
        auto *memoLayout = new QVBoxLayout(memoPage);
        for (widgets::Memo *memo : {note, links, bufer, errors}) {
            memo->setParent(memoPage);
            memoLayout->addWidget(memo);
            // A long line and more lines than fit: each bar has something to scroll.
            memo->loadText(QString(400, u'ж') + QStringLiteral("\nline").repeated(60));
        }
        errors->setScrollBars(ScrollBars::Vertical);

        settings = new options::InterfacePage;
        settings->ensureLook();
        for (int i = 0; i < 4; ++i) {
            radio[i] = settings->findChild<QRadioButton *>(QStringLiteral("RadioButton") + QString::number(i + 1));
            if (!radio[i] || radio[i]->text() != QString::fromUtf8(kCaptions[i]))
                problem +=
                    QStringLiteral("RadioButton%1 is not \"%2\"; ").arg(i + 1).arg(QString::fromUtf8(kCaptions[i]));
        }
        if (problem.isEmpty() && !radio[0]->isChecked())
            problem += QStringLiteral("RadioButton1 is not checked at start; ");
        cb_1 = settings->findChild<QCheckBox *>(QStringLiteral("cb_1"));
        cb_2 = settings->findChild<QCheckBox *>(QStringLiteral("cb_2"));

        pages.addTab(memoPage, QStringLiteral("memos"));
        pages.addTab(settings, QStringLiteral("settings"));
        pages.resize(500, 400);

        QList<options::InterfacePage::ScrollTarget> targets;
        for (widgets::Memo *memo : {note, links, bufer})
            targets << [memo](ScrollBars bars) { memo->setScrollBars(bars); };
        settings->setScrollTargets(targets);
        settings->setTaskbarSwitch([this](bool skip) { skipRequests.append(skip); });
        pages.show();
        if (!QTest::qWaitForWindowExposed(&pages))
            problem += QStringLiteral("the page control is not shown; ");
    }

    QTabWidget pages;
    widgets::Memo *note = new widgets::Memo;
    widgets::Memo *links = new widgets::Memo;
    widgets::Memo *bufer = new widgets::Memo;
    widgets::Memo *errors = new widgets::Memo; // a memo the modes must not touch
    QRadioButton *radio[4] = {};
    QCheckBox *cb_1 = nullptr;
    QCheckBox *cb_2 = nullptr;
    QList<bool> skipRequests;
    options::InterfacePage *settings = nullptr;
    // What the settings page or the screen did wrong while the fixture was made; empty
    // when it is ready.
    QString problem;
};

// What differs between the bars a memo shows (and how it wraps), as the user sees them,
// and those of the mode; empty when nothing does.
QString barsProblem(widgets::Memo *memo, ScrollBars mode)
{
    const bool vertical = mode == ScrollBars::Vertical || mode == ScrollBars::Both;
    const bool horizontal = mode == ScrollBars::Horizontal || mode == ScrollBars::Both;
    QStringList wrong;
    if (memo->verticalScrollBar()->isVisibleTo(memo) != vertical)
        wrong << QStringLiteral("vertical bar shown");
    if (memo->horizontalScrollBar()->isVisibleTo(memo) != horizontal)
        wrong << QStringLiteral("horizontal bar shown");
    if (memo->verticalScrollBarPolicy() != (vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff))
        wrong << QStringLiteral("vertical policy");
    if (memo->horizontalScrollBarPolicy() != (horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff))
        wrong << QStringLiteral("horizontal policy");
    // A memo with a horizontal bar scrolls long lines sideways; one without wraps them.
    if (memo->lineWrapMode() != (horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth))
        wrong << QStringLiteral("line wrap");
    if (memo->scrollBars() != mode)
        wrong << QStringLiteral("mode");
    return wrong.isEmpty() ? QString() : memo->objectName() + QStringLiteral(": ") + wrong.join(QStringLiteral(", "));
}

} // namespace

class TestInterfaceOptions : public QObject {
    Q_OBJECT

private slots:
    void everyModeChangeGivesItsBars_data();
    void everyModeChangeGivesItsBars();
    void checkingTheCheckedModeRunsNothing();
    void cb_1HidesAndShowsTheTaskbarButton();
};

void TestInterfaceOptions::everyModeChangeGivesItsBars_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            if (from != to)
                QTest::addRow("%s -> %s", kCaptions[from], kCaptions[to]) << from << to;
        }
    }
}

void TestInterfaceOptions::everyModeChangeGivesItsBars()
{
    QFETCH(int, from);
    QFETCH(int, to);
    Fixture f;
    QVERIFY2(f.problem.isEmpty(), qPrintable(f.problem));
    f.note->setObjectName(QStringLiteral("note"));
    f.links->setObjectName(QStringLiteral("links"));
    f.bufer->setObjectName(QStringLiteral("bufer"));
    f.errors->setObjectName(QStringLiteral("errors"));
    // The earlier mode, set while the memos are in view, shows its bars.
    if (from != 0)
        f.radio[from]->click();
    QTest::qWait(1);
    QCOMPARE(barsProblem(f.note, ScrollBars(from)), QString());
    // The user goes to the settings to choose the next one.
    f.pages.setCurrentIndex(1);
    const QString text = f.note->text();
    int changes = 0;
    for (widgets::Memo *memo : {f.note, f.links, f.bufer, f.errors})
        connect(memo, &widgets::Memo::changed, this, [&changes] { ++changes; });

    f.radio[to]->click();
    f.pages.setCurrentIndex(0);
    QTest::qWait(1);

    for (widgets::Memo *memo : {f.note, f.links, f.bufer}) {
        QCOMPARE(barsProblem(memo, ScrollBars(to)), QString());
        QCOMPARE(memo->text(), text);
    }
    QCOMPARE(barsProblem(f.errors, ScrollBars::Vertical), QString());
    // New bars are no change of the text: nothing is saved or copied.
    QCOMPARE(changes, 0);
    QVERIFY(f.radio[to]->isChecked());
    QCOMPARE(f.radio[from]->isChecked(), false);
}

void TestInterfaceOptions::checkingTheCheckedModeRunsNothing()
{
    // As the reload does: checking the button that is checked already runs no handler, so
    // bars set some other way stay as they are.
    Fixture f;
    QVERIFY2(f.problem.isEmpty(), qPrintable(f.problem));
    f.radio[3]->setChecked(true);
    f.note->setScrollBars(ScrollBars::None);
    f.radio[3]->setChecked(true);
    QCOMPARE(f.note->scrollBars(), ScrollBars::None);
    QCOMPARE(f.links->scrollBars(), ScrollBars::Both);
}

void TestInterfaceOptions::cb_1HidesAndShowsTheTaskbarButton()
{
    Fixture f;
    QVERIFY2(f.problem.isEmpty(), qPrintable(f.problem));
    QVERIFY(!f.cb_2->isEnabled());
    QVERIFY(f.skipRequests.isEmpty());

    f.cb_1->click();
    QCOMPARE(f.skipRequests, QList<bool>{true});
    f.cb_1->click();

    // Twice: the box is unchecked again and so is the request: the button is back.
    QVERIFY(!f.cb_1->isChecked());
    QCOMPARE(f.skipRequests, (QList<bool>{true, false}));
    QVERIFY(f.pages.isVisible());
}

QTEST_MAIN(TestInterfaceOptions)
#include "tst_interface_options.moc"
