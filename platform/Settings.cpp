#include "platform/Settings.h"

#include <QByteArray>

namespace {
QString FromEnvironment(const char* name, const char* fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(value);
}
} // namespace

QString VendorHost() { return FromEnvironment("PZ_VENDOR_HOST", PZ_DEFAULT_VENDOR_HOST); }

QString RegistryHost() { return FromEnvironment("PZ_REGISTRY_HOST", PZ_DEFAULT_REGISTRY_HOST); }
