#pragma once
// The registration of each part of the console library (see console.h).

#include <string>

#include "rt/functions.h"

namespace script_library {

void registerScreen(rt::Functions& f);       // desktop, windows, boxes, progress
void registerColourCodec(rt::Functions& f);  // K_KODUJ_KOL and friends
void registerSavedVariables(rt::Functions& f);
void registerFileCopy(rt::Functions& f);
void registerByteCodec(rt::Functions& f);
void registerTableHelpers(rt::Functions& f);
void registerConversions(rt::Functions& f);
void registerFileHelpers(rt::Functions& f);
void registerLineFiles(rt::Functions& f);
void registerRecords(rt::Functions& f);
void registerCipher(rt::Functions& f);

// The file copy's progress window (rows 19 to 22): opened with 0 % and the
// two names, updated with a percentage and the length of the done bar.
std::string openCopyWindow(const std::string& from, const std::string& to);
void showCopyProgress(long long percent, long long bar);

}  // namespace script_library
