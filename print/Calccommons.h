#pragma once

// Binds the five shared libraries of a calculator at start-up, in their
// fixed order: charmap, pagecomposer, shapemath, pixkit and the PDF library.
// Each is taken from the program's folder when it is there, else from
// "../Shared/" beside it. False after the first library that cannot be
// bound, whose message has then been shown; the rest are not tried.
bool LoadSharedLibraries();
