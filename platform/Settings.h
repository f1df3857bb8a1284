#pragma once
// Settings fixed at build time, each of which an environment variable may
// override (tests point them at local servers).
#include <QString>

// Host of the vendor's web site (PZ_VENDOR_HOST).
QString VendorHost();

// Host of the bank sort-code registry, optionally with ":port"
// (PZ_REGISTRY_HOST).
QString RegistryHost();
