/*
 * Turns a failed file operation into a short Polish reason for the user. failureReason takes a
 * Status and either hands its errno to systemReason or returns the message the Status carries.
 * systemReason picks a fixed phrase by errno, and each phrase is written in backquote notation and
 * converted by fromBackquote before it is returned.
 */
#include "rt/error.h"

#include <cerrno>
#include <cstring>

#include "rt/codepage.h"

namespace rt {

std::string systemReason(int errnum) {
    const char* why = nullptr;
    switch (errnum) {
        case ENOENT: why = "plik lub katalog nie istnieje"; break;
        case EACCES:
        case EPERM: why = "brak uprawnien` do pliku lub katalogu"; break;
        case EROFS: why = "dysk jest tylko do odczytu"; break;
        case EISDIR: why = "w miejscu pliku jest katalog"; break;
        case ENOTDIR: why = "cze`s`c` s`ciex`ki nie jest katalogiem"; break;
        case ENOSPC: why = "brak miejsca na dysku"; break;
        case EDQUOT: why = "przekroczony przydzial` miejsca na dysku"; break;
        case EFBIG: why = "przekroczony dopuszczalny rozmiar pliku"; break;
        case EEXIST: why = "plik jux` istnieje"; break;
        case ENOTEMPTY: why = "katalog nie jest pusty"; break;
        case EBUSY:
        case ETXTBSY: why = "plik jest ux`ywany"; break;
        case EMFILE:
        case ENFILE: why = "zbyt wiele otwartych pliko`w"; break;
        case EIO: why = "bl`a`d odczytu lub zapisu dysku"; break;
        case ENAMETOOLONG: why = "zbyt dl`uga nazwa pliku"; break;
        case EXDEV: why = "plik lex`y na innym dysku"; break;
        default: break;
    }
    if (why) return fromBackquote(why);
    // An errno with no phrase keeps its number in the text beside strerror's wording, so that two
    // such errors can still be told apart.
    return fromBackquote("bl`a`d systemu nr ") + std::to_string(errnum) + " (" + std::strerror(errnum) + ")";
}

std::string failureReason(const Status& failed) {
    return failed.errorNumber() != 0 ? systemReason(failed.errorNumber()) : failed.message();
}

}  // namespace rt
