#include "WindowPlacement.h"

#include <QTest>

using OptionalRect = std::optional<QRect>;
Q_DECLARE_METATYPE(OptionalRect)

// Where the settings and AI chat windows open on a 1600 x 1000 screen beside the panel's window (320 x 500,
// what the panel shows: its frame less the transparent sides).
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void place_data();
    void place();
};

void TestWindowPlacement::place_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<OptionalRect>("panel");
    QTest::addColumn<QRect>("expected");

    const QRect screen(0, 0, 1600, 1000);
    const QSize chat(440, 520);
    QTest::newRow("no panel on screen: centred") << chat << OptionalRect() << QRect(580, 240, 440, 520);
    QTest::newRow("panel clear of the centre: centred")
        << chat << OptionalRect(QRect(40, 40, 320, 500)) << QRect(580, 240, 440, 520);
    // The centred panel: right of it with the gap, level with its middle.
    QTest::newRow("centred panel: to its right")
        << chat << OptionalRect(QRect(640, 250, 320, 500)) << QRect(976, 240, 440, 520);
    QTest::newRow("no room on the right: to its left")
        << chat << OptionalRect(QRect(900, 250, 320, 500)) << QRect(444, 240, 440, 520);
    // Within the gap counts as under it: the window manager's frame would touch the panel.
    QTest::newRow("only the gap apart: beside it")
        << chat << OptionalRect(QRect(1030, 250, 320, 500)) << QRect(574, 240, 440, 520);
    QTest::newRow("high panel: kept on screen with the title bar")
        << chat << OptionalRect(QRect(640, 0, 320, 500)) << QRect(976, 32, 440, 520);
    QTest::newRow("low panel: kept on screen")
        << chat << OptionalRect(QRect(640, 600, 320, 500)) << QRect(976, 480, 440, 520);
    // Room on neither side: on the roomier one, as far out as the screen goes.
    QTest::newRow("wide window: the roomier side, inside the screen")
        << QSize(900, 620) << OptionalRect(QRect(500, 250, 320, 500)) << QRect(700, 190, 900, 620);
}

void TestWindowPlacement::place()
{
    QFETCH(QSize, size);
    QFETCH(OptionalRect, panel);
    QFETCH(QRect, expected);
    QCOMPARE(WindowPlacement::place(size, QRect(0, 0, 1600, 1000), panel, WindowPlacement::titleBar),
             expected);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
