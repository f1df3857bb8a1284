// Build-time settings and the environment variables that override them.
#include "platform/Settings.h"
#include "tests/support/TestSupport.h"

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hosts_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("vendor") << QByteArray("PZ_VENDOR_HOST") << QStringLiteral(PZ_DEFAULT_VENDOR_HOST);
        QTest::newRow("registry") << QByteArray("PZ_REGISTRY_HOST") << QStringLiteral(PZ_DEFAULT_REGISTRY_HOST);
    }
    void hosts()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, fallback);
        const auto read = [&] { return variable == "PZ_VENDOR_HOST" ? VendorHost() : RegistryHost(); };
        qunsetenv(variable.constData());
        QCOMPARE(read(), fallback);
        qputenv(variable.constData(), "");
        QCOMPARE(read(), fallback);
        qputenv(variable.constData(), "127.0.0.1:8443");
        QCOMPARE(read(), QStringLiteral("127.0.0.1:8443"));
        qunsetenv(variable.constData());
    }
};

PZ_TEST_MAIN(TestSettings)
#include "tst_Settings.moc"
