#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "rt/error.h"
#include "rt/path.h"

namespace fs = std::filesystem;

namespace {

// A drive tree with names in mixed case, mapped to C: and D:.
class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rt_path_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ + "/c/Sys_Tor/EXE");
        fs::create_directories(root_ + "/c/data/Firma1");
        fs::create_directories(root_ + "/d");
        std::ofstream(root_ + "/c/Sys_Tor/VOVOR.ini") << "x";
        std::ofstream(root_ + "/c/data/Firma1/Main.DBF") << "x";
        std::ofstream(root_ + "/c/data/Firma1/main.dbf") << "y";  // two in different case
        std::ofstream(root_ + "/c/data/kasa.DBF") << "x";
        std::ofstream(root_ + "/c/data/Firma1/Z\xC5\x81\xC3\x93TY.txt") << "x";  // ZŁÓTY in UTF-8
        old_ = fs::current_path();
        fs::current_path(root_ + "/c/data");
        rt::paths().clear();
        rt::paths().mapDrive('c', root_ + "/c/");
        rt::paths().mapDrive('D', root_ + "/d");
    }
    void TearDown() override {
        fs::current_path(old_);
        rt::paths().clear();
        fs::remove_all(root_);
    }
    std::string root_;
    fs::path old_;
};

TEST_F(PathTest, MapsDrivesAndMatchesCaseOnDisk) {
    struct Case {
        const char* dos;
        std::string host;  // relative to root_ unless it starts with '.'
    };
    const Case cases[] = {
        {"C:\\SYS_TOR\\vovor.INI", "/c/Sys_Tor/VOVOR.ini"},
        {"c:/sys_tor/exe/wersja.xpf", "/c/Sys_Tor/EXE/wersja.xpf"},   // new file keeps its name
        {"C:\\SYS_TOR\\NOWY\\Plik.Txt", "/c/Sys_Tor/NOWY/Plik.Txt"},  // missing directory and tail
        {"C:\\data\\firma1\\MAIN.dbf", "/c/data/Firma1/Main.DBF"},    // two spellings: the first by bytes
        {"C:\\data\\firma1\\Main.DBF", "/c/data/Firma1/Main.DBF"},    // exact wins
        {"C:\\data\\.\\firma1\\..\\KASA.dbf", "/c/data/kasa.DBF"},
        {"C:\\", "/c/"},
        {"C:", "/c"},
        {"d:\\x", "/d/x"},
        {"C:\\data\\firma1\\z\x88\xA2ty.TXT", "/c/data/Firma1/Z\xC5\x81\xC3\x93TY.txt"},  // 852 letters
        {"C:\\sys_tor\\vovor.ini\\x", "/c/Sys_Tor/VOVOR.ini/x"},                          // below a file: kept as given
    };
    for (const Case& c : cases) EXPECT_EQ(rt::Path::toHost(c.dos), root_ + c.host) << c.dos;
}

// A name converted below a directory already converted gives what the
// whole path gives, listings cached or not, whatever the name holds.
TEST_F(PathTest, ANameBelowAKnownDirectoryAsTheWholePath) {
    const char* dirs[] = {"C:\\data\\firma1\\", "C:\\DATA\\", "C:\\", "firma1\\"};
    const char* names[] = {"MAIN.dbf", "Main.DBF", "z\x88\xA2ty.TXT", "nowy.xml", "..", ".", "",
                           "a\\b",     "a/b",      "x:y.xml"};
    // The path, or that it was refused.
    auto outcome = [](auto convert) {
        try {
            return convert();
        } catch (const rt::Error&) {
            return std::string("(refused)");
        }
    };
    for (bool cached : {false, true}) {
        std::optional<rt::CachedListings> listings;
        if (cached) listings.emplace();
        for (const char* dir : dirs) {
            const std::string host = rt::Path::toHost(dir);
            for (const char* name : names)
                EXPECT_EQ(outcome([&] { return rt::Path::toHostIn(dir, host, name); }),
                          outcome([&] { return rt::Path::toHost(std::string(dir) + name); }))
                    << dir << " + " << name << (cached ? " (cached)" : "");
        }
    }
}

// While listings are cached a directory once matched is not matched again
// for the next file in it: every path gives what it gives outside a scope,
// the first time and after, and a drive mapped elsewhere meanwhile counts.
TEST_F(PathTest, FilesOfAKnownDirectoryAsOutsideAScope) {
    rt::paths().setCurrentDrive('C');
    const char* paths[] = {"C:\\data\\firma1\\MAIN.dbf",
                           "C:\\DATA\\FIRMA1\\main.dbf",
                           "c:/data/firma1/Main.DBF",
                           "C:\\data\\firma1\\z\x88\xA2ty.TXT",
                           "C:\\data\\firma1\\nowy.xml",
                           "C:\\data\\.\\firma1\\..\\KASA.dbf",
                           "\\DATA\\kasa.dbf",
                           "C:KASA.DBF",
                           "C:\\SYS_TOR\\NOWY\\Plik.Txt",
                           "C:\\sys_tor\\nowy\\PLIK.TXT",
                           "C:\\sys_tor\\vovor.ini\\x",
                           "C:\\data\\firma1\\",
                           "C:\\data\\firma1\\..",
                           "C:\\..\\x",
                           "firma1\\MAIN.dbf"};
    auto outcome = [](const char* dos) {
        try {
            return rt::Path::toHost(dos);
        } catch (const rt::Error&) {
            return std::string("(refused)");
        }
    };
    std::vector<std::string> outside;
    for (const char* p : paths) outside.push_back(outcome(p));
    {
        rt::CachedListings listings;
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < std::size(paths); ++i)
                EXPECT_EQ(outcome(paths[i]), outside[i]) << paths[i] << " round " << round;
        rt::paths().mapDrive('C', root_ + "/d");
        EXPECT_EQ(rt::Path::toHost("C:\\data\\firma1\\MAIN.dbf"), root_ + "/d/data/firma1/MAIN.dbf");
    }
}

TEST_F(PathTest, CachedListingsSeeOwnFilesAndRemovals) {
    const std::string dir = root_ + "/c/data/Firma1/";
    {
        rt::CachedListings listings;
        EXPECT_EQ(rt::Path::toHost("C:\\DATA\\firma1\\MAIN.dbf"), dir + "Main.DBF");
        // Asked about before it is made: taken as written...
        EXPECT_EQ(rt::Path::toHost("C:\\data\\FIRMA1\\nowy.xml"), dir + "nowy.xml");
        // ...then made and told by this process: found in another case.
        std::ofstream(dir + "Nowy.XML") << "x";
        rt::noteCreated(dir + "Nowy.XML");
        EXPECT_EQ(rt::Path::toHost("C:\\data\\FIRMA1\\nowy.xml"), dir + "Nowy.XML");
        // A listed name that is gone: the other spelling, then the name as written.
        fs::remove(dir + "Main.DBF");
        EXPECT_EQ(rt::Path::toHost("C:\\data\\firma1\\MAIN.dbf"), dir + "main.dbf");
        fs::remove(dir + "main.dbf");
        EXPECT_EQ(rt::Path::toHost("C:\\data\\firma1\\MAIN.dbf"), dir + "MAIN.dbf");
        // Scopes nest: the inner end keeps the outer cache.
        { rt::CachedListings inner; }
        EXPECT_EQ(rt::Path::toHost("C:\\data\\FIRMA1\\NOWY.XML"), dir + "Nowy.XML");
    }
    // Outside every scope each lookup lists the directory afresh.
    std::ofstream(dir + "Inny.TXT") << "x";  // not told
    EXPECT_EQ(rt::Path::toHost("C:\\data\\firma1\\inny.txt"), dir + "Inny.TXT");
}

// A listing of many names, some listed from the disk and some told as
// made, finds each in its own case, and of two spellings the first in byte
// order, however many names came before.
TEST_F(PathTest, ALargeCachedListingFindsEveryNameInItsCase) {
    const std::string dir = root_ + "/d/Duzy/";
    fs::create_directories(dir);
    auto name = [](int i) { return "Plik" + std::to_string(i) + (i % 2 ? ".XML" : ".xml"); };
    for (int i = 0; i < 300; ++i) std::ofstream(dir + name(i)) << "x";
    std::ofstream(dir + "plik7.XML") << "x";  // after "Plik7.XML" in byte order: not the one found
    rt::CachedListings listings;
    for (int i = 300; i < 700; ++i) {
        EXPECT_EQ(rt::Path::toHost("D:\\duzy\\PLIK" + std::to_string(i) + ".xml"),
                  dir + "PLIK" + std::to_string(i) + ".xml");
        std::ofstream(dir + name(i)) << "x";
        rt::noteCreated(dir + name(i));
    }
    for (int i = 0; i < 700; ++i) {
        const std::string asked = "D:\\DUZY\\plik" + std::to_string(i) + ".Xml";
        EXPECT_EQ(rt::Path::toHost(asked), dir + name(i)) << asked;
    }
    EXPECT_TRUE(rt::pathStands(dir + "Plik699.XML"));
    EXPECT_FALSE(rt::pathStands(dir + "Plik700.xml"));
}

// A directory seen while listings are cached is taken as standing until
// the scope ends; outside a scope every question looks at the disk.
TEST_F(PathTest, DirectoriesStandWhileListingsAreCached) {
    const std::string dir = root_ + "/d/EDEKLAR";
    EXPECT_FALSE(rt::directoryExists(dir));
    fs::create_directories(dir);
    EXPECT_TRUE(rt::directoryExists(dir));
    EXPECT_FALSE(rt::directoryExists(root_ + "/c/Sys_Tor/VOVOR.ini"));  // a file
    {
        rt::CachedListings run;
        EXPECT_TRUE(rt::directoryExists(dir));
        fs::remove(dir);
        EXPECT_TRUE(rt::directoryExists(dir));
    }
    EXPECT_FALSE(rt::directoryExists(dir));
}

TEST_F(PathTest, RelativePathsAgainstTheCurrentDirectory) {
    EXPECT_EQ(rt::Path::toHost("KASA.DBF"), "kasa.DBF");
    EXPECT_EQ(rt::Path::toHost("firma1\\MAIN.dbf"), "Firma1/Main.DBF");
    EXPECT_EQ(rt::Path::toHost(".\\FIRMA1\\"), "Firma1/");
    EXPECT_EQ(rt::Path::toHost("..\\SYS_TOR\\vovor.ini"), "../Sys_Tor/VOVOR.ini");
    EXPECT_EQ(rt::Path::toHost("x\\..\\..\\..\\y"), "../../y");
    EXPECT_EQ(rt::Path::toHost("."), ".");
}

TEST_F(PathTest, DriveRootIsTheBoundary) {
    const char* refused[] = {"C:\\..", "C:\\..\\etc\\passwd", "C:\\data\\..\\..\\x", "c:..\\c\\x",
                             "D:\\a\\..\\..\\d\\x"};
    for (const char* p : refused) EXPECT_THROW(rt::Path::toHost(p), rt::Error) << p;
    EXPECT_EQ(rt::Path::toHost("C:\\data\\..\\data\\.."), root_ + "/c");
    EXPECT_THROW(rt::Path::toHost("E:\\x"), rt::Error);  // not mapped
    EXPECT_THROW(rt::Path::toHost(""), rt::Error);
    EXPECT_THROW(rt::Path::toHost(std::string("C:\\a\0b", 6)), rt::Error);
    // Without a current drive a rooted path is the host's; with one it is
    // that drive's, bounded by its root.
    EXPECT_EQ(rt::Path::toHost("\\tmp\\..\\tmp"), "/tmp");
    rt::paths().setCurrentDrive('c');
    EXPECT_EQ(rt::Path::toHost("\\SYS_TOR"), root_ + "/c/Sys_Tor");
    EXPECT_THROW(rt::Path::toHost("\\..\\x"), rt::Error);
    EXPECT_THROW(rt::paths().mapDrive('1', "/x"), rt::Error);
}

// A relative path is on the current drive: from C:\DATA one ".." reaches
// the root and no further; from outside the drive's root none is allowed.
TEST_F(PathTest, RelativePathsStayOnTheCurrentDrive) {
    rt::paths().setCurrentDrive('c');
    EXPECT_EQ(rt::Path::toHost("..\\SYS_TOR\\vovor.ini"), "../Sys_Tor/VOVOR.ini");
    EXPECT_EQ(rt::Path::toHost("firma1\\..\\.."), "..");
    for (const char* p : {"..\\..\\OUT", "..\\..\\..\\..\\OUT", "x\\..\\..\\..\\y", "..\\data\\..\\..\\.."})
        EXPECT_THROW(rt::Path::toHost(p), rt::Error) << p;
    fs::current_path(root_);
    EXPECT_THROW(rt::Path::toHost("..\\x"), rt::Error);
    EXPECT_EQ(rt::Path::toHost("c\\DATA"), "c/data");
}

TEST_F(PathTest, OddInputNeitherCrashesNorEscapes) {
    // Whatever the text, the answer is a path below the drive root or an
    // rt::Error.
    const std::string odd[] = {"C:\\\\\\",
                               "C:////..//..",
                               "C:\\...\\x",
                               std::string("C:\\\xFF\x80\xA5"),
                               "C:" + std::string(5000, '\\'),
                               "C:" + std::string(3000, 'a'),
                               "C:\\" + std::string(200, 'x') + "\\..\\..",
                               ":",
                               "C",
                               "\\\\server\\share"};
    for (const std::string& p : odd) {
        try {
            std::string host = rt::Path::toHost(p);
            if (p.size() > 1 && p[1] == ':') {
                EXPECT_EQ(host.rfind(root_ + "/c", 0), 0u) << p;
            }
        } catch (const rt::Error&) {}
    }
    EXPECT_EQ(rt::Path::toHost("C:\\...\\x"), root_ + "/c/.../x");  // "..." is an ordinary name
}

TEST(PathText, Helpers) {
    struct Case {
        const char* path;
        const char* base;
        const char* ext;
        const char* dir;
        const char* stem;
    };
    const Case cases[] = {
        {"C:\\SYS\\VOVOR.INI", "VOVOR.INI", ".INI", "C:\\SYS\\", "VOVOR"},
        {"vevevez.plt", "vevevez.plt", ".plt", "", "vevevez"},
        {"C:x.dbf", "x.dbf", ".dbf", "C:", "x"},
        {"a.b\\tor_tmp", "tor_tmp", "", "a.b\\", "tor_tmp"},
        {"dir/.mem", ".mem", "", "dir/", ".mem"},
        {"..", "..", "", "", ".."},
        {"x.tar.gz", "x.tar.gz", ".gz", "", "x.tar"},
        {"C:\\DIR\\", "", "", "C:\\DIR\\", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::Path::baseName(c.path), c.base) << c.path;
        EXPECT_EQ(rt::Path::extension(c.path), c.ext) << c.path;
        EXPECT_EQ(rt::Path::directory(c.path), c.dir) << c.path;
        EXPECT_EQ(rt::Path::stem(c.path), c.stem) << c.path;
    }
    EXPECT_EQ(rt::Path::withDefaultExtension("tor_tmp", ".xpf"), "tor_tmp.xpf");
    EXPECT_EQ(rt::Path::withDefaultExtension("wersja.mem", ".xpf"), "wersja.mem");
    EXPECT_EQ(rt::Path::withDefaultExtension("a.b\\tor_tmp", ".xpf"), "a.b\\tor_tmp.xpf");
    EXPECT_EQ(rt::Path::withExtension("x.mem", ".xpf"), "x.xpf");
    EXPECT_EQ(rt::Path::withExtension("x", ".xpf"), "x.xpf");
    EXPECT_EQ(rt::Path::join("C:\\DANE\\", "vevevez.plt"), "C:\\DANE\\vevevez.plt");
    EXPECT_EQ(rt::Path::join("C:\\DANE", "\\vevevez.plt"), "C:\\DANE\\vevevez.plt");
    EXPECT_EQ(rt::Path::join("C:", "x"), "C:x");
    EXPECT_EQ(rt::Path::join("", "x"), "x");
}

}  // namespace
