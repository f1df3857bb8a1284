#pragma once
// The renderer's entries that the fuzz targets call directly (its sources
// are compiled into them).
#include "libs/pagecomposer/PageComposerApi.h"

extern "C" {
DWORD PageComp_CreateObject();
DWORD PageComp_FreeObject(DWORD ARendIndex);
bool PageComp_LoadXML(DWORD ARendIndex, PAGECOMPOSER* AParams);
bool PageComp_BuildTree(DWORD ARendIndex, PAGECOMPOSER* AParams);
bool PageComp_Paginate(DWORD ARendIndex, PAGECOMPOSER* AParams);
bool PageComp_RenderRange(DWORD ARendIndex, PAGECOMPOSER* AParams);
DWORD PageComp_GetPageCount(DWORD ARendIndex);
}
