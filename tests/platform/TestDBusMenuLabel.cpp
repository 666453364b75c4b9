#include "DBusMenuLabel.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Qt's menu texts turned into dbusmenu labels: what a host shows must be what the text shows in a QMenu.
class TestDBusMenuLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromActionText_data();
    void fromActionText();
};

void TestDBusMenuLabel::fromActionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");

    QTest::newRow("plain") << u"パネルを表示"_s << u"パネルを表示"_s;
    QTest::newRow("escaped ampersand and underscore") << u"NOW: fix a_b && c"_s << u"NOW: fix a__b & c"_s;
    QTest::newRow("two underscores") << u"snake__case"_s << u"snake____case"_s;
    QTest::newRow("a mnemonic is shown plain") << u"&Quit"_s << u"Quit"_s;
    QTest::newRow("trailing ampersand") << u"R&"_s << u"R&"_s;
    QTest::newRow("ampersands in a row") << u"a&&&&b"_s << u"a&&b"_s;
}

void TestDBusMenuLabel::fromActionText()
{
    QFETCH(QString, text);
    QTEST(DBusMenuLabel::fromActionText(text), "label");
}

QTEST_APPLESS_MAIN(TestDBusMenuLabel)
#include "TestDBusMenuLabel.moc"
