// Arbitrary bytes as a file already in the declarations' folder: read as an
// e-declaration and as a PDF copy, the readers give a payer or nothing,
// never a fault, and a payer they give has an identifier.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/file_payer.h"
#include "document/xml_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    document::startXmlReader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& payer : {document::readDeclarationPayer(bytes), document::readFormCopyPayer(bytes)})
        if (payer && payer->nip.empty() && payer->pesel.empty()) std::abort();
    return 0;
}
