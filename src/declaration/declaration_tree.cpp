#include "declaration/declaration_tree.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "document/atomic_writes.h"
#include "document/data_file.h"
#include "document/xml_export.h"
#include "document/xml_template.h"
#include "rt/codepage.h"
#include "rt/error.h"
#include "rt/path.h"

namespace declaration {

namespace fs = std::filesystem;

namespace {

struct XmlState {
    std::unique_ptr<document::XmlTree> tree;
    // The last tree released, made empty again by the next IE_INIT: its
    // nodes are used again.
    std::unique_ptr<document::XmlTree> spare;
    std::string templateDir;
    // The last template path in the template directory asked for and
    // where it led: a run asks for the same one with every declaration.
    std::string lastAsked, lastAskedDir;
    std::optional<fs::path> lastFound;
    // A path on a drive, found anew each time it is asked for.
    std::optional<fs::path> driveFound;
    // The template read last in the template directory and the listings'
    // run it was read in: within one run the data file cache answers with
    // the same template for the same file.
    std::string keptTemplateAsked, keptTemplateDir;
    unsigned long keptTemplateRun = 0;
    std::shared_ptr<const document::XmlTemplate> keptTemplate;
};

// Made before any code runs (no guard to pass at every step of a builder).
constinit XmlState g_state;

XmlState& state() { return g_state; }

// Trees handed over and rendered, kept for the next IE_INIT: the writer's
// threads give them back.  As many as can be in the writer's hands at
// once (its queue and its threads), so that a run makes no new ones once
// it has started; never destroyed (a writer's thread may give one back at
// the process's end).
class TreePool {
public:
    static TreePool& get() {
        static auto* p = new TreePool;
        return *p;
    }
    void giveBack(std::unique_ptr<document::XmlTree> tree) {
        std::lock_guard<std::mutex> g(guard_);
        if (kept_.size() < kKept) kept_.push_back(std::move(tree));
    }
    std::unique_ptr<document::XmlTree> take() {
        std::lock_guard<std::mutex> g(guard_);
        if (kept_.empty()) return nullptr;
        std::unique_ptr<document::XmlTree> tree = std::move(kept_.back());
        kept_.pop_back();
        return tree;
    }

private:
    static constexpr size_t kKept = 272;
    std::mutex guard_;
    std::vector<std::unique_ptr<document::XmlTree>> kept_;
};

// A declaration's tree and its template, rendered on a writer's thread:
// both are its own (the template is never changed once read).
class TreeDocument : public rt::BackgroundDocument {
public:
    TreeDocument(std::unique_ptr<document::XmlTree> tree, std::shared_ptr<const document::XmlTemplate> tmpl)
        : tree_(std::move(tree)), tmpl_(std::move(tmpl)) {}
    ~TreeDocument() override { TreePool::get().giveBack(std::move(tree_)); }

    rt::Result<std::string> make() override {
        try {
            return document::renderXml(*tree_, tmpl_);
        } catch (const rt::Error& e) {
            return rt::Status::fail(e.what());
        }
    }
    // About a line of the document per node.
    size_t size() const override { return 4096; }

private:
    std::unique_ptr<document::XmlTree> tree_;
    std::shared_ptr<const document::XmlTemplate> tmpl_;
};

// A template path relative to the template directory: backslashes become
// slashes, and no component may climb out of the directory.
bool inTemplateDir(std::string_view dosPath) {
    return !state().templateDir.empty() && !dosPath.empty() && dosPath[0] != '\\' && dosPath[0] != '/' &&
           !(dosPath.size() > 1 && dosPath[1] == ':');
}

std::optional<fs::path> findTemplate(std::string_view dosPath) {
    XmlState& s = state();
    if (!inTemplateDir(dosPath)) return fs::path(rt::Path::toHost(dosPath));
    fs::path rel;
    std::string part;
    std::string text = rt::cp852ToUtf8(dosPath);
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\\' || text[i] == '/') {
            if (part == "..") return std::nullopt;
            if (!part.empty() && part != ".") rel /= part;
            part.clear();
        } else {
            part += text[i];
        }
    }
    return fs::path(s.templateDir) / rel;
}

// Valid until the next call.
const std::optional<fs::path>& templateHostPath(std::string_view dosPath) {
    XmlState& s = state();
    // A path on a drive goes through its mapping as it stands each time.
    if (!inTemplateDir(dosPath)) return s.driveFound = findTemplate(dosPath);
    if (!s.lastAsked.empty() && dosPath == s.lastAsked && s.lastAskedDir == s.templateDir) return s.lastFound;
    s.lastFound = findTemplate(dosPath);
    s.lastAsked = dosPath;
    s.lastAskedDir = s.templateDir;
    return s.lastFound;
}

// The template of a path, through the data file cache; a run asks for the
// same one twice with every declaration (its namespace, then the
// document), so the last one read in the template directory is kept for
// the listings' run it was read in.
rt::Result<std::shared_ptr<const document::XmlTemplate>> loadTemplate(std::string_view templatePath) {
    XmlState& s = state();
    const unsigned long run = rt::cachedListingsRun();
    const bool keepable = run != 0 && inTemplateDir(templatePath);
    if (keepable && s.keptTemplate && s.keptTemplateRun == run && templatePath == s.keptTemplateAsked &&
        s.keptTemplateDir == s.templateDir)
        return s.keptTemplate;
    const std::optional<fs::path>& tmplFile = templateHostPath(templatePath);
    if (!tmplFile) return rt::Status::fail(rt::fromBackquote("S`ciex`ka wzorca wychodzi poza katalog wzorco`w"));
    auto tmpl = document::loadDataFileCached<document::XmlTemplate>(*tmplFile, "template", nullptr, run);
    if (tmpl && keepable) {
        s.keptTemplate = *tmpl;
        s.keptTemplateRun = run;
        s.keptTemplateAsked = templatePath;
        s.keptTemplateDir = s.templateDir;
    }
    return tmpl;
}

std::string textArg(rt::Args& a, size_t i) { return a[i].isText() ? a[i].asText() : std::string(); }

}  // namespace

bool beginDeclarationTree(int) {
    XmlState& s = state();
    if (s.tree) s.spare = std::move(s.tree);
    if (!s.spare) s.spare = TreePool::get().take();
    if (s.spare) {
        s.tree = std::move(s.spare);
        s.tree->clear();
    } else {
        s.tree = std::make_unique<document::XmlTree>();
    }
    return true;
}

bool addTreeNode(std::string_view name) {
    auto* t = openXmlTree();
    return t && t->addNode(name);
}

bool enterLastTreeNode() {
    auto* t = openXmlTree();
    return t && t->childNode();
}

bool addTreeElement(std::string_view name, const rt::Value& value, int maxLength) {
    auto* t = openXmlTree();
    return t && t->addElement(name, value, maxLength);
}

bool addTreeText(std::string_view name, std::string_view text, int maxLength) {
    auto* t = openXmlTree();
    return t && t->addText(name, text, maxLength);
}

bool leaveTreeNode() {
    auto* t = openXmlTree();
    return t && t->parentNode();
}

std::string currentTreeNodeName() {
    auto* t = openXmlTree();
    return t ? t->currentName() : std::string();
}

namespace {

// The template a declaration of the open tree is made with, or why not.  A
// run exports with the same template for every employee: it is read once,
// and again only when its file changes.
rt::Result<std::shared_ptr<const document::XmlTemplate>> declarationTemplate(std::string_view templatePath) {
    if (!state().tree) return rt::Status::fail(rt::fromBackquote("Nie otwarto drzewa deklaracji"));
    return loadTemplate(templatePath);
}

}  // namespace

rt::Result<std::string> renderDeclarationTree(std::string_view templatePath) {
    try {
        auto tmpl = declarationTemplate(templatePath);
        if (!tmpl) return tmpl.status();
        return document::renderXml(*state().tree, *tmpl);
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
}

rt::Result<std::unique_ptr<rt::BackgroundDocument>> handOverDeclarationTree(std::string_view templatePath) {
    try {
        auto tmpl = declarationTemplate(templatePath);
        if (!tmpl) return tmpl.status();
        return std::unique_ptr<rt::BackgroundDocument>(std::make_unique<TreeDocument>(std::move(state().tree), *tmpl));
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
}

rt::Status exportDeclarationTree(std::string_view templatePath, std::string_view targetPath, std::string_view,
                                 bool* rendered) {
    if (rendered) *rendered = false;
    rt::Result<std::string> document = renderDeclarationTree(templatePath);
    if (!document) return document.status();
    if (rendered) *rendered = true;
    try {
        return document::writeFileAtomically(rt::Path::toHost(targetPath), *document);
    } catch (const rt::Error& e) {
        return rt::Status::fail(e.what());
    }
}

bool templateHasPlaceholderNamespace(std::string_view templatePath) {
    try {
        auto tmpl = loadTemplate(templatePath);
        return tmpl && (*tmpl)->placeholderNamespace;
    } catch (const rt::Error&) {
        return false;
    }
}

void releaseDeclarationTree() {
    XmlState& s = state();
    if (s.tree) s.spare = std::move(s.tree);
}

document::XmlTree* openXmlTree() { return state().tree.get(); }

void setXmlTemplateDir(std::string hostDir) { state().templateDir = std::move(hostDir); }

void registerDeclarationTree(rt::Functions& f) {
    f.add("IE_INIT", [](rt::Args& a) -> rt::Value {
        return beginDeclarationTree(a[0].isNumber() ? static_cast<int>(a[0].asNum()) : 30);
    });
    f.add("IE_ADDNODE", [](rt::Args& a) -> rt::Value { return a[0].isText() && addTreeNode(a[0].asText()); });
    f.add("IE_CHILDNODE", [](rt::Args&) -> rt::Value { return enterLastTreeNode(); });
    f.add("IE_ADDELEM", [](rt::Args& a) -> rt::Value {
        int len = a[2].isNumber() ? static_cast<int>(a[2].asNum()) : -1;
        return a[0].isText() && addTreeElement(a[0].asText(), a[1], len);
    });
    f.add("IE_PARENTNODE", [](rt::Args&) -> rt::Value { return leaveTreeNode(); });
    f.add("IE_NAME", [](rt::Args&) -> rt::Value { return currentTreeNodeName(); });
    f.add("IE_EXPORT", [](rt::Args& a) -> rt::Value {
        if (!a[0].isText() || !a[1].isText()) return false;
        return exportDeclarationTree(a[0].asText(), a[1].asText(), textArg(a, 3)).isOk();
    });
    f.add("IE_DESTROY", [](rt::Args&) -> rt::Value {
        releaseDeclarationTree();
        return rt::Value();
    });
}

}  // namespace declaration
