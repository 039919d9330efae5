#pragma once
// The published shapes of the electronic declarations
// (tests/document/data/official_shapes.txt): for each edition whose
// official namespace is known, its template, its namespaces and the layout
// group of its document.  An edition not listed keeps a placeholder.

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace support {

struct OfficialShape {
    std::string formNamespace;   // the template's default namespace, whole
    std::string typesNamespace;  // its etd namespace, whole
    std::string group;           // tests/document/data/layouts/<group>.xml
};

// The published shapes by template name.
inline const std::map<std::string, OfficialShape>& officialShapes() {
    static const std::map<std::string, OfficialShape> shapes = [] {
        const std::string file = std::string(TORVELA_SOURCE_DIR) + "/tests/document/data/official_shapes.txt";
        std::ifstream in(file);
        if (!in) throw std::runtime_error("cannot read " + file);
        std::map<std::string, OfficialShape> m;
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string name, ns, etd, group;
            if (!(words >> name >> ns >> etd >> group)) throw std::runtime_error(file + ": " + line);
            m[name] = {"http://crd.gov.pl/wzor/" + ns + "/",
                       "http://crd.gov.pl/xml/schematy/dziedzinowe/mf/" + etd + "/eD/DefinicjeTypy/", group};
        }
        return m;
    }();
    return shapes;
}

}  // namespace support
