/*
 * Checks the building blocks beneath the panel's views, with no task store involved: symbols,
 * motion, colour mixing, text cutting and icon buttons. The motion tests work at two levels,
 * asking a PanelMotion for its curve directly and letting the shared MotionDriver step
 * AnimatedValue objects along it. Driver and motion switch belong to the whole process, so
 * initTestCase records the switch and turns motion on before anything else runs. A test that takes
 * over the clock with setManualClock(true) hands it back, because
 * driverRunsOnlyWhileSomethingMoves waits on the real one.
 */
#include "AnimatedValue.h"
#include "HeaderIconButton.h"
#include "LineLimitedLabel.h"
#include "MotionDriver.h"
#include "PanelFonts.h"
#include "PanelMotion.h"
#include "PanelPainting.h"
#include "PanelTheme.h"
#include "RenderReference.h"
#include "RowIconButton.h"
#include "ShownText.h"
#include "SymbolIcons.h"
#include "TaskQuadrant.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

// The slots share two fields but otherwise create what they need locally, so an AnimatedValue ends
// with its test and takes any running step with it.
class TestPanelKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void symbolTableCoversThePanel();
    void symbolsDrawTinted();
    void motionCurves_data();
    void motionCurves();
    void easeOutFollowsItsCurve_data();
    void easeOutFollowsItsCurve();
    void motionSwitchAndNesting();
    void springSettlesInTime_data();
    void springSettlesInTime();
    void springKeepsItsVelocityWhenRetargeted();
    void driverRunsOnlyWhileSomethingMoves();
    void colourMixIsPremultiplied();
    void lineLimit_data();
    void lineLimit();
    void shownTextIsCutBetweenCharacters_data();
    void shownTextIsCutBetweenCharacters();
    void iconButtonsExposeTheirHelp();

private:
    // Constructed with the test object, which puts it after the application object made by
    // QTEST_MAIN and before initTestCase.
    TestEnvironment m_environment;
    // The switch as the process found it, stored by initTestCase and compared with the environment
    // in motionSwitchAndNesting. The initial true is overwritten before any test reads it.
    bool m_motionAtStart = true;
};

// Qt Test calls this once before the first test. The switch must be read before it is set, or the
// starting value would be lost. Fixing the light appearance keeps the theme colours the same for
// the rendered symbol sheet.
void TestPanelKit::initTestCase()
{
    PanelTheme::setAppearance(PanelTheme::Appearance::light);
    m_motionAtStart = PanelMotion::animationsEnabled();
    PanelMotion::setAnimationsEnabled(true);
}

// Checks two directions: names the panel uses must be in the table, and entries in the table must
// have a glyph in the font.
void TestPanelKit::symbolTableCoversThePanel()
{
    // Every symbol the panel's views, menus and the board name.
    const QStringList used = {
        u"play.fill"_s,
        u"pause.fill"_s,
        u"forward.end.fill"_s,
        u"arrow.counterclockwise"_s,
        u"shield"_s,
        u"shield.fill"_s,
        u"square.3.stack.3d"_s,
        u"square.3.stack.3d.top.fill"_s,
        u"list.bullet"_s,
        u"rectangle.compress.vertical"_s,
        u"square.grid.2x2"_s,
        u"square.grid.2x2.fill"_s,
        u"arrow.uturn.backward"_s,
        u"arrow.uturn.forward"_s,
        u"hourglass"_s,
        u"wand.and.stars"_s,
        u"brain.head.profile"_s,
        u"gearshape"_s,
        u"checkmark"_s,
        u"checkmark.circle"_s,
        u"checkmark.circle.fill"_s,
        u"circle"_s,
        u"trash"_s,
        u"plus.circle"_s,
        u"plus.circle.fill"_s,
        u"list.bullet.indent"_s,
        u"pin"_s,
        u"pin.fill"_s,
        u"pin.circle.fill"_s,
        u"arrow.turn.down.right"_s,
        u"line.3.horizontal"_s,
        u"chevron.right"_s,
        u"pencil"_s,
        u"plus.rectangle.on.folder"_s,
        u"tray"_s,
        u"leaf"_s,
        u"leaf.fill"_s,
        u"arrow.down.doc"_s,
        u"arrow.up.and.down.and.arrow.left.and.right"_s,
        u"tray.and.arrow.down.fill"_s,
        u"xmark"_s,
    };
    // Missing names are collected first, so that one failure reports all of them.
    QStringList missing;
    for (const QString &name : used) {
        if (!SymbolIcons::glyph(name))
            missing.append(name);
    }
    // Quadrant symbols are asked for case by case, so a quadrant added to allCases() is covered
    // without touching the list above.
    for (TaskQuadrant quadrant : TaskQuadrants::allCases()) {
        if (!SymbolIcons::glyph(TaskQuadrants::systemName(quadrant)))
            missing.append(TaskQuadrants::systemName(quadrant));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));

    // Every codepoint of the table exists in the embedded font (a wrong codepoint draws a blank).
    QFile file(u":/kestrane/fonts/MaterialIcons-Regular.ttf"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QRawFont font(file.readAll(), 24);
    QVERIFY(font.isValid());
    // This loop walks the table itself, so entries absent from the list above are checked too. The
    // codepoint is put into a single QChar, so it has to fit in 16 bits.
    for (const QString &name : SymbolIcons::systemNames())
        QVERIFY2(font.supportsCharacter(QChar(SymbolIcons::glyph(name)->codepoint)), qPrintable(name));
}

// Renders the symbols twice: once on a sheet compared with a stored reference, and once each on
// its own to check the colour of its pixels.
void TestPanelKit::symbolsDrawTinted()
{
    // A sheet of every symbol, for a person to compare; and each draws pixels in its tint only.
    const QStringList names = SymbolIcons::systemNames();
    const int columns = 8, cell = 44;
    // The row count is rounded up so that a partly filled last row still fits: 41 names in 8
    // columns give (41 + 7) / 8 = 6 rows.
    QImage sheet(columns * cell, static_cast<int>((names.size() + columns - 1) / columns) * cell,
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Cells fill from left to right, then down: index 10 is column 2 of row 1, so its box
        // starts at (88, 44).
        const QRectF box((i % columns) * cell, (i / columns) * cell, cell, cell);
        SymbolIcons::paint(painter, box, names.at(i), PanelTheme::accent(), 22);
    }
    // Painting has to be finished before the image is saved and compared.
    painter.end();
    // QImage::save does not create directories, so the target has to exist first.
    QDir().mkpath(QStringLiteral(KESTRANE_RENDER_DIR));
    QVERIFY(sheet.save(QStringLiteral(KESTRANE_RENDER_DIR) + u"/symbols.png"_s));
    // An empty string means the sheet matches; otherwise the text describes the difference and
    // becomes the failure message.
    const QString problem = RenderReference::compare(sheet, u"symbols.png"_s);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    for (const QString &name : names) {
        // An enclosed symbol is a tinted disc with a white glyph cut out of it.
        const bool enclosed = SymbolIcons::glyph(name)->style == SymbolIcons::Style::enclosed;
        // Pure red suits both styles: a red disc and its white glyph each have a red channel of
        // 255. Green is checked for plain symbols only, since white has a green of 255 as well.
        const QImage image = SymbolIcons::pixmap(name, QColor(255, 0, 0), 14).toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Faint pixels along smoothed edges are left out, and only nearly opaque ones are
                // judged.
                if (pixel.alpha() > 200) {
                    ++painted;
                    QCOMPARE(pixel.red(), 255);
                    if (!enclosed)
                        QCOMPARE(pixel.green(), 0);
                }
            }
        }
        // Without this count a blank image would pass, since the loop would find no pixel to
        // object to.
        QVERIFY2(painted > 4, qPrintable(name));
    }
}

// Timed curves have an exact length, so their minimum and maximum are equal. A spring takes a
// response, not a length, and runs until it has settled: a response of 0.18 s gives a run of 200
// to 260 ms.
void TestPanelKit::motionCurves_data()
{
    QTest::addColumn<PanelMotion>("motion");
    QTest::addColumn<int>("minimumMs");
    QTest::addColumn<int>("maximumMs");
    QTest::newRow("spring 0.18") << PanelMotion::spring(0.18) << 200 << 260;
    QTest::newRow("spring 0.22") << PanelMotion::spring(0.22) << 250 << 320;
    QTest::newRow("hover ease-out") << PanelMotion::hover() << 120 << 120;
    QTest::newRow("highlight ease-out") << PanelMotion::highlight() << 100 << 100;
    QTest::newRow("linear second") << PanelMotion::linear(1.0) << 1000 << 1000;
    QTest::newRow("immediate") << PanelMotion::immediate() << 0 << 0;
}

// Checks the ends and the general shape of each motion; easeOutFollowsItsCurve and the spring
// tests look at the details.
void TestPanelKit::motionCurves()
{
    QFETCH(PanelMotion, motion);
    QFETCH(int, minimumMs);
    QFETCH(int, maximumMs);
    const int duration = motion.durationMs();
    QVERIFY2(duration >= minimumMs && duration <= maximumMs, qPrintable(QString::number(duration)));
    // One millisecond past the end the progress must be exactly 1.0, so a finished change rests on
    // its target. An immediate motion has already arrived at this point and has no start or middle
    // to check, hence the early return.
    QCOMPARE(motion.progressAt(duration / 1000.0 + 0.001), 1.0);
    if (duration == 0)
        return;
    QCOMPARE(motion.progressAt(0.0), 0.0);
    // Monotonic enough to look like a settle: halfway through the run the value is past the middle, and a
    // damped spring never overshoots by more than a few per cent.
    const double half = motion.progressAt(duration / 2000.0);
    // The bound includes 0.5 because the linear motion is exactly there: 1000 / 2000.0 = 0.5 s of
    // its one second.
    QVERIFY(half >= 0.5);
    for (int step = 0; step <= 20; ++step)
        QVERIFY(motion.progressAt(duration / 1000.0 * step / 20.0) < 1.03);
}

void TestPanelKit::easeOutFollowsItsCurve_data()
{
    // Points of the cubic Bézier from (0, 0) to (1, 1) with control points (0, 0) and (0.58, 1), solved
    // exactly: how far a hover or highlight change has come at a fraction of its time.
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("progress");
    QTest::newRow("a tenth") << 0.1 << 0.160572;
    QTest::newRow("a quarter") << 0.25 << 0.378138;
    // Worked through for this row: 1.74s² - 0.74s³ = 0.5 gives s ≈ 0.6257 along the curve, and 3s²
    // - 2s³ is then about 0.6846.
    QTest::newRow("half") << 0.5 << 0.684643;
    QTest::newRow("three quarters") << 0.75 << 0.906535;
    QTest::newRow("nine tenths") << 0.9 << 0.982973;
}

void TestPanelKit::easeOutFollowsItsCurve()
{
    QFETCH(double, time);
    QFETCH(double, progress);
    // A few ten-thousandths of the way, well under a pixel of any move the panel makes.
    constexpr double kTolerance = 5e-4;
    for (const PanelMotion &motion : {PanelMotion::hover(), PanelMotion::highlight()}) {
        // progressAt takes seconds, so the fraction is scaled by the length of the motion. Hover
        // and highlight differ in length but must reach the same progress at the same fraction.
        const double reached = motion.progressAt(time * motion.seconds);
        QVERIFY2(std::abs(reached - progress) < kTolerance, qPrintable(QString::number(reached, 'f', 6)));
    }
}

// Covers the global switch, then the current motion, which perform() sets for the duration of its
// callback.
void TestPanelKit::motionSwitchAndNesting()
{
    // The environment of the test run switches motion off for every test process.
    QCOMPARE(m_motionAtStart, qEnvironmentVariable("KESTRANE_ANIMATIONS") != u"0"_s);
    // With motion off even a spring reports a length of zero, so callers need no separate check of
    // the switch.
    PanelMotion::setAnimationsEnabled(false);
    QCOMPARE(PanelMotion::spring(0.18).durationMs(), 0);
    PanelMotion::setAnimationsEnabled(true);
    QVERIFY(PanelMotion::spring(0.18).durationMs() > 0);

    // Outside any perform() the current motion is immediate, so changes made there are not
    // animated.
    QCOMPARE(PanelMotion::current(), PanelMotion::immediate());
    // A nested perform() must restore the motion of the one around it, not reset to immediate; the
    // check after the inner call would catch that.
    PanelMotion::spring(0.2).perform([] {
        QCOMPARE(PanelMotion::current(), PanelMotion::spring(0.2));
        PanelMotion::hover().perform([] { QCOMPARE(PanelMotion::current(), PanelMotion::hover()); });
        QCOMPARE(PanelMotion::current(), PanelMotion::spring(0.2));
    });
    QCOMPARE(PanelMotion::current(), PanelMotion::immediate());
}

// Three kinds of spring: damping below 1 may swing past the target, exactly 1 is the fastest that
// does not, and above 1 creeps up more slowly.
void TestPanelKit::springSettlesInTime_data()
{
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    QTest::newRow("0.14") << 0.14 << 0.85;
    QTest::newRow("0.18") << 0.18 << 0.85;
    QTest::newRow("0.2") << 0.2 << 0.85;
    QTest::newRow("0.22") << 0.22 << 0.85;
    QTest::newRow("critically damped") << 0.18 << 1.0;
    QTest::newRow("overdamped") << 0.18 << 1.4;
}

// Steps a value from 0 to 100 frame by frame, noting elapsed time and highest point, and holds
// both against what the spring itself reports.
void TestPanelKit::springSettlesInTime()
{
    QFETCH(double, response);
    QFETCH(double, damping);
    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    driver->setManualClock(true);
    const PanelMotion motion = PanelMotion::spring(response, damping);
    const Spring spring = motion.springCurve();

    AnimatedValue value(0.0);
    QSignalSpy settled(&value, &AnimatedValue::settled);
    value.animateTo(100.0, motion);
    QVERIFY(value.isAnimating());
    int elapsedMs = 0;
    qreal highest = 0.0;
    // The 5000 ms limit ends the loop even if the spring never settles, so the test fails instead
    // of hanging.
    while (value.isAnimating() && elapsedMs < 5000) {
        driver->advance(MotionDriver::frameIntervalMs);
        elapsedMs += MotionDriver::frameIntervalMs;
        highest = std::max(highest, value.value());
    }
    // The clock is handed back before the checks, because a failed one leaves the function at
    // once.
    driver->setManualClock(false);

    // The value must land on the target itself, not merely close to it, and announce this once.
    QCOMPARE(value.value(), 100.0);
    QCOMPARE(settled.count(), 1);
    // Settled within its settling time (plus the frame that notices), and not long before it: a spring
    // that stopped early would jump the last stretch.
    const double expectedMs = spring.settlingSeconds() * 1000.0;
    QVERIFY2(elapsedMs <= expectedMs + MotionDriver::frameIntervalMs,
             qPrintable(u"%1 ms against %2 ms"_s.arg(elapsedMs).arg(expectedMs)));
    QVERIFY2(elapsedMs >= expectedMs * 0.5,
             qPrintable(u"%1 ms against %2 ms"_s.arg(elapsedMs).arg(expectedMs)));
    // Damped as specified: 0.85 overshoots well under one per cent, a critically damped spring not at all.
    QVERIFY2(highest < (damping < 1.0 ? 101.0 : 100.0 + 1e-6), qPrintable(QString::number(highest)));
    // Half-way through the response the value has covered most of the way.
    AnimatedValue probe(0.0);
    driver->setManualClock(true);
    probe.animateTo(1.0, motion);
    // Half the response in milliseconds: 0.18 s gives 0.18 * 500 = 90 ms. The overdamped spring is
    // slower, so less is asked of it.
    driver->advance(static_cast<int>(response * 500.0));
    QVERIFY2(probe.value() > (damping > 1.0 ? 0.3 : 0.5), qPrintable(QString::number(probe.value())));
    driver->setManualClock(false);
}

// Reverses a spring in mid-flight. Starting the new run from rest would make the movement visibly
// stop and jerk.
void TestPanelKit::springKeepsItsVelocityWhenRetargeted()
{
    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    driver->setManualClock(true);
    AnimatedValue value(0.0);
    value.animateTo(100.0, PanelMotion::spring(0.18));
    // 48 ms is well short of the 200 ms or more this spring runs, so the value is still climbing
    // when it is turned round.
    driver->advance(48);
    const qreal turning = value.value();
    QVERIFY(value.velocity() > 0.0);
    // Sent back: it goes on upwards for a moment and then turns, instead of reversing on the spot.
    value.animateTo(0.0, PanelMotion::spring(0.18));
    driver->advance(16);
    QVERIFY2(value.value() > turning, qPrintable(u"%1 then %2"_s.arg(turning).arg(value.value())));
    // A full second leaves ample time to turn and settle, so the value must be at rest on its new
    // target.
    driver->advance(1000);
    QVERIFY(!value.isAnimating());
    QCOMPARE(value.value(), 0.0);
    driver->setManualClock(false);
}

// The driver should tick only while some value is moving. This test leaves the clock on real time,
// so the first part waits for actual frames.
void TestPanelKit::driverRunsOnlyWhileSomethingMoves()
{
    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    // Depends on the earlier tests having left no value in motion.
    QVERIFY(!driver->isRunning());
    QSignalSpy running(driver, &MotionDriver::runningChanged);
    {
        // The values live in an inner block so that the last one is destroyed while it is still
        // moving.
        AnimatedValue fade(0.0);
        AnimatedValue turn(0.0);
        fade.animateTo(1.0, PanelMotion::hover());
        turn.animateTo(90.0, PanelMotion::spring(0.18));
        QCOMPARE(driver->runningCount(), 2);
        QVERIFY(driver->isRunning());
        // Neither motion lasts longer than about 260 ms, so two seconds leaves plenty of room on a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!driver->isRunning(), 2000);
        QCOMPARE(fade.value(), 1.0);
        QCOMPARE(turn.value(), 90.0);
        // Started once and stopped once for both.
        QCOMPARE(running.count(), 2);

        // A value that goes away while it moves takes its step with it.
        auto *gone = new AnimatedValue(0.0);
        gone->animateTo(1.0, PanelMotion::spring(0.2));
        QVERIFY(driver->isRunning());
        delete gone;
        QVERIFY(!driver->isRunning());

        // Switching motion off lands what runs on its target at once.
        fade.animateTo(0.0, PanelMotion::hover());
        PanelMotion::setAnimationsEnabled(false);
        QVERIFY(!driver->isRunning());
        QCOMPARE(fade.value(), 0.0);
        PanelMotion::setAnimationsEnabled(true);

        // A change too small to see jumps rather than starting the clock.
        AnimatedValue progress(0.0);
        // With a resolution of 0.01 a move of 0.004 is too small to animate, while the later move
        // from 0.004 to 0.5 is well above it.
        progress.setResolution(0.01);
        progress.animateTo(0.004, PanelMotion::linear(1.0));
        QVERIFY(!driver->isRunning());
        QCOMPARE(progress.value(), 0.004);
        progress.animateTo(0.5, PanelMotion::linear(1.0));
        QVERIFY(driver->isRunning());
    }
    // Leaving the block destroyed a value in mid-run, and that alone must stop the driver.
    QVERIFY(!driver->isRunning());
}

void TestPanelKit::colourMixIsPremultiplied()
{
    // Fading in from clear keeps the target's hue instead of passing through grey.
    const QColor halfway = PanelPainting::mix(Qt::transparent, QColor(0, 122, 255), 0.5);
    // Half of 255 is 127.5, rounded to 128. Blue stays at 255; mixing the channels without
    // weighting them by alpha would pull it to about 128, towards the black behind
    // Qt::transparent.
    QCOMPARE(halfway.alpha(), 128);
    QCOMPARE(halfway.blue(), 255);
    // At 0.0 and 1.0 the mix must return its inputs exactly, so a finished fade shows the true
    // colour.
    QCOMPARE(PanelPainting::mix(QColor(10, 20, 30), QColor(200, 200, 200), 0.0), QColor(10, 20, 30));
    QCOMPARE(PanelPainting::mix(QColor(10, 20, 30), QColor(200, 200, 200), 1.0), QColor(200, 200, 200));
}

// A maximumLines of 0 means no limit. For such rows the lines column is a lower bound, otherwise
// an exact count.
void TestPanelKit::lineLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximumLines");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    const QString longLatin = u"Write the quarterly report for the board and send it to everyone who asked"_s;
    const QString longJapanese =
        u"四半期の報告書を書いて取締役会に提出し、関係者全員に共有してから振り返りの会議を設定する"_s;
    QTest::newRow("short") << u"Email"_s << 2 << 1 << false;
    QTest::newRow("latin cut after two") << longLatin << 2 << 2 << true;
    QTest::newRow("japanese cut after two") << longJapanese << 2 << 2 << true;
    QTest::newRow("japanese one line") << longJapanese << 1 << 1 << true;
    QTest::newRow("unlimited") << longJapanese << 0 << 4 << false;
    // Tags and entities must appear as typed, so nothing in a task's text is read as formatting.
    QTest::newRow("markup stays text") << u"<b>bold</b> & &amp;"_s << 2 << 1 << false;
    // Outside text of any length: only what two lines show is laid out.
    QTest::newRow("a megabyte of text") << QString(1 << 20, u'x') << 2 << 2 << true;
    QTest::newRow("a megabyte of lines") << u"line\n"_s.repeated(200000) << 2 << 2 << true;
    // Zero-width spaces take up no room, so the available width alone would never end the line; a
    // limit on characters has to.
    QTest::newRow("zero-width characters beyond the shown part")
        << u"a"_s + QString(1 << 20, QChar(0x200B)) << 1 << 1 << true;
}

void TestPanelKit::lineLimit()
{
    QFETCH(QString, text);
    QFETCH(int, maximumLines);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    LineLimitedLabel label;
    label.setTextFont(PanelFonts::system(13));
    label.setMaximumLines(maximumLines);
    label.setText(text);
    // Wrapping depends on the width, so the label is sized before its lines are read.
    label.resize(180, label.heightForWidth(180));
    const QStringList shown = label.visibleLines();
    // How many lines unlimited text needs depends on the font's metrics, so only a minimum is
    // required.
    if (maximumLines == 0)
        QVERIFY(shown.size() >= lines);
    else
        QCOMPARE(shown.size(), lines);
    QCOMPARE(label.isElided(), elided);
    // Cut text must end in an ellipsis (U+2026). Uncut text must come back whole, compared without
    // spaces because a line break may swallow one.
    if (elided)
        QVERIFY(shown.constLast().endsWith(QChar(0x2026)));
    else
        QCOMPARE(shown.join(QString()).remove(u' '), QString(text).remove(u' '));
    QCOMPARE(label.height(), label.heightForWidth(180));
}

// The filler stops one short of the limit, leaving a single place. A tomato needs two UTF-16 units
// and would be split, and an e would fit but lose its accent, so both are dropped whole. The flag
// is a pair of two-unit letters, so its row leaves two places, enough for a meaningless half.
void TestPanelKit::shownTextIsCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("cut");
    const qsizetype limit = ShownText::maximumCharactersPerLine;
    const QString filler(limit - 1, u'a');
    QTest::newRow("short") << u"🍅 作業"_s << u"🍅 作業"_s << false;
    QTest::newRow("exactly one line") << QString(limit, u'a') << QString(limit, u'a') << false;
    QTest::newRow("emoji across the limit") << filler + u"🍅tail"_s << filler << true;
    QTest::newRow("combining mark after the limit") << filler + u"e\u0301tail"_s << filler << true;
    QTest::newRow("flag across the limit")
        << filler.left(limit - 2) + u"🇯🇵tail"_s << filler.left(limit - 2) << true;
}

void TestPanelKit::shownTextIsCutBetweenCharacters()
{
    QFETCH(QString, text);
    bool cut = false;
    // This call also sets cut, so it has to come before the check of that flag.
    QTEST(ShownText::forLines(text, 1, &cut), "shown");
    QTEST(cut, "cut");
}

// Both button kinds share the SymbolButton base, and an icon without text needs its help as
// tooltip and accessible name alike.
void TestPanelKit::iconButtonsExposeTheirHelp()
{
    // The two constructors order their arguments differently: tint before help here, help before
    // tint for the row button.
    HeaderIconButton header(u"arrow.uturn.backward"_s, PanelTheme::secondary(), u"元に戻す（Ctrl+Z）"_s);
    RowIconButton row(u"trash"_s, u"削除（元に戻せます）"_s, PanelTheme::secondary());
    QCOMPARE(header.size(), QSize(24, 24));
    QCOMPARE(row.size(), QSize(16, 18));
    // The casts give the list one element type, which the compiler could not deduce from two
    // different pointer types.
    for (SymbolButton *button : {static_cast<SymbolButton *>(&header), static_cast<SymbolButton *>(&row)}) {
        QCOMPARE(button->toolTip(), button->help());
        QCOMPARE(button->accessibleName(), button->help());
    }

    QSignalSpy clicks(&header, &QAbstractButton::clicked);
    header.setEnabled(false);
    QCOMPARE(header.effectiveOpacity(), 0.45);
    // The click is sent while the button is disabled and repeated once it is enabled, so the final
    // count of 1 belongs to the second click alone.
    QTest::mouseClick(&header, Qt::LeftButton);
    QCOMPARE(clicks.count(), 0);
    header.setEnabled(true);
    QCOMPARE(header.effectiveOpacity(), 1.0);
    QTest::mouseClick(&header, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(TestPanelKit)
#include "TestPanelKit.moc"
