// The online rows and table definitions: the row grammar, the id index, the percent-encoding,
// the registry's built-in table, and the cache file written, read back and damaged.
#include "cloud/sqllinemarks.h"
#include "cloud/sqlonlineclient.h"
#include "cloud/sqlrowset.h"
#include "cloud/sqltableregistry.h"
#include "cloud/urlencode.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/texthelpers.h"
#include "store/invoicefixture.h"
#include "store/vararchive.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {
std::string Columns(const CSqlItem& item) {
    std::string text;
    for (const auto& [name, entry] : item.GetColumns())
        text += std::string(name) + "=" + std::string(entry.Value()) + ";";
    return text;
}
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
} // namespace

TEST(SqlItem, ItemAndDataLines) {
    struct Case {
        const char* line;
        bool ok;
        const char* columns;
    } items[] = {
        {"id:=7\tname:=a&#61;b", true, "id=7;name=a=b;"},
        {"x:=\\x41\ty:=\\t\\n", true, "x=A;y=\t\n;"},
        {"a:=1:=2", true, "a=1;"},
        {":=leer\tb:=2\t\t", true, "b=2;"},
        {"a:=1\ta:=2", true, "a=2;"},
        {"nurname", true, "nurname=;"},
        {"", false, ""},
    };
    for (const Case& c : items) {
        CSqlItem item;
        item.SetValue("alt", "x");
        EXPECT_EQ(c.ok, item.ParseLine(c.line)) << c.line;
        EXPECT_EQ(c.columns, Columns(item)) << c.line;
    }
    CStringArray names;
    names.Add("id");
    names.Add("name");
    CSqlItem item;
    EXPECT_TRUE(item.ParseFields(names, "1\tx&#61;y\tzuviel"));
    EXPECT_EQ("id=1;name=x=y;", Columns(item));
    EXPECT_TRUE(item.ParseFields(names, "5"));
    EXPECT_EQ("id=5;", Columns(item));
    EXPECT_FALSE(item.ParseFields(names, ""));
}

// Rows parsed inside a reply the set has taken over are unescaped where they lie; they must
// read exactly as rows parsed from a text of their own, also where escapes and marks meet.
TEST(SqlRowSet, RowsInsideAKeptReplyReadAsRowsOfTheirOwn) {
    const char* const lines[] = {
        "id:=1\tname:=M\\xfcller\tnote:=a&#61;b", "x:=\\x26#61;\ty:=\\\tz:=ende\\",
        "a:=1:=2\tb:=\\:=c\td:=&#61&#61;;",       "dup:=1\tdup:=22\tdup:=3\t:=leer\tnurname",
        "k:=\\x4\tl:=\\07\tm:=\\q\tn:=\\12x",     "",
    };
    for (const char* line : lines) {
        CSqlItem own;
        own.ParseLine(line);
        CSqlRowSet set(0);
        const std::string_view kept = set.KeepText(CString(std::string("vorne\n") + line + "\nhinten"));
        set.AddLine(kept.substr(6, std::strlen(line)));
        ASSERT_EQ(set.GetCount(), 1) << line;
        EXPECT_EQ(Columns(*set.GetRow(0)), Columns(own)) << line;
        // The text around the row is untouched.
        EXPECT_EQ(kept.substr(0, 6), "vorne\n") << line;
        EXPECT_EQ(kept.substr(kept.size() - 7), "\nhinten") << line;
    }
    CStringArray names;
    for (const char* name : {"id", "name", "id"}) names.Add(name);
    CSqlItem own;
    own.ParseFields(names, "7\tM\\xfcller\t8");
    CSqlRowSet set(0);
    const std::string_view kept = set.KeepText(CString("7\tM\\xfcller\t8"));
    set.AddFields(names, kept);
    EXPECT_EQ(Columns(*set.GetRow(0)), Columns(own));
    EXPECT_EQ(Columns(own), "id=8;name=M\xfcller;");
}

// Rows named like the row before take a shorter way through the parser than rows of new names;
// both must read as the line parsed alone, whatever changes from one row to the next.
TEST(SqlRowSet, RowsOfOneReplyReadAsLinesParsedAlone) {
    const char* const lines[] = {
        "id:=1\tname:=a\tsize:=3",
        "id:=2\tname:=b\tsize:=4",
        "id:=3\tname:=M\\xfcller &#61; Co\tsize:=5",
        "id:=4\tnamf:=c\tsize:=6",           // one byte of a name differs
        "id:=5\tname:=d",                    // a part fewer
        "id:=6\tname:=e\tsize:=7\textra:=x", // a part more
        "name:=f\tid:=7\tsize:=8",           // the same names in another order
        "id:=8\tid:=9\tname:=g",             // a name twice: the last one stays
        "id:=10\tid:=11\tname:=h",
        "id:=12\t:=leer\tname:=i\tnurname", // an empty name, a name without a value
        "id:=13\t:=leer\tname:=j\tnurname",
        "id:=14\tname:=k:=l\\x41\tsize:=\\", // a second mark, a lone backslash
        "",
        "id:=15\tname:=m\tsize:=9",
    };
    std::string reply = "result==1\n";
    for (const char* line : lines) reply += std::string("item==") + line + "\n";
    reply.pop_back(); // the last line without a line feed
    CSqlOnlineClient client;
    CSqlRowSet rows(0);
    ASSERT_EQ(1, client.ParseReply(CString(reply), rows));
    ASSERT_EQ(int(std::size(lines)), rows.GetCount());
    for (int i = 0; i < rows.GetCount(); ++i) {
        CSqlItem own;
        own.ParseLine(lines[i]);
        EXPECT_EQ(Columns(*rows.GetRow(i)), Columns(own)) << lines[i];
    }
    // "data" lines under a "names" line that changes.
    const std::string data =
        "names==id,name\ndata==1\tx\ndata==2\\x41\ty\ndata==3\nnames==name,id,id\n"
        "data==z\t4\t5\ndata==w&#61;\t6\t7\nnames==id,name\ndata==8\tv\tzuviel\nresult==1";
    ASSERT_EQ(1, client.ParseReply(CString(data), rows));
    const char* const expected[] = {"id=1;name=x;", "id=2A;name=y;", "id=3;",
                                    "id=5;name=z;", "id=7;name=w=;", "id=8;name=v;"};
    ASSERT_EQ(int(std::size(expected)), rows.GetCount());
    for (int i = 0; i < rows.GetCount(); ++i) EXPECT_EQ(Columns(*rows.GetRow(i)), expected[i]) << i;
}

// The parser's mark finder: every mark of the line once and in order, none beyond its end, and
// the vector compares agree with the plain ones for every byte.
TEST(SqlLineMarks, FindsEveryMarkInsideTheLineOnly) {
    for (int b = 0; b < 256; ++b) {
        char block[CSqlLineMarks<true>::kWidth];
        std::memset(block, b, sizeof block);
        block[b % sizeof block] = '\t';
        EXPECT_EQ(CSqlLineMarks<true>::MarkBits(block), CSqlLineMarks<true>::MarkBitsPlain(block)) << b;
        EXPECT_EQ(CSqlLineMarks<false>::MarkBits(block), CSqlLineMarks<false>::MarkBitsPlain(block)) << b;
    }
    // 37 bytes: marks at both ends, on both sides of a 16-byte border and in the short tail; a
    // mark right behind the line is not the line's.
    const std::string text = ":abcdefghijklmn&\\\nopqrstuvwxyzABCDEFG\t:";
    const size_t length = text.size() - 1;
    for (const bool lineFeed : {false, true}) {
        std::vector<size_t> found, wanted;
        for (size_t i = 0; i < length; ++i)
            if (text[i] == '\t' || text[i] == ':' || text[i] == '\\' || text[i] == '&' ||
                (lineFeed && text[i] == '\n'))
                wanted.push_back(i);
        if (lineFeed) {
            CSqlLineMarks<true> marks(text.data(), text.data() + length);
            while (const char* mark = marks.Next()) found.push_back(size_t(mark - text.data()));
        } else {
            CSqlLineMarks<false> marks(text.data(), text.data() + length);
            while (const char* mark = marks.Next()) found.push_back(size_t(mark - text.data()));
        }
        EXPECT_EQ(found, wanted) << lineFeed;
    }
}

// A shorter value is written over the old one; a longer one and a new column go elsewhere, and
// rows that share their names keep theirs.
TEST(SqlItem, WritesToOneRowLeaveTheOthersAlone) {
    CSqlRowSet set(0);
    const std::string_view kept = set.KeepText(CString("a:=lang\tb:=1\na:=x\tb:=2"));
    set.AddLine(kept.substr(0, 12));
    set.AddLine(kept.substr(13));
    CSqlItem* first = set.GetRow(0);
    first->SetValue("a", "k");
    first->SetValue("b", "viel laenger");
    first->SetValue("c", "neu");
    EXPECT_EQ(Columns(*first), "a=k;b=viel laenger;c=neu;");
    EXPECT_EQ(Columns(*set.GetRow(1)), "a=x;b=2;");
    CSqlItem copy;
    copy.Copy(*first);
    set.Empty();
    EXPECT_EQ(Columns(copy), "a=k;b=viel laenger;c=neu;");
}

TEST(SqlItem, IdIsParsedOnceAndAgainAfterEachWrite) {
    CSqlItem item;
    EXPECT_EQ(0, item.GetId());
    item.SetValue("id", "-42");
    EXPECT_EQ(-42, item.GetId());
    EXPECT_EQ(-42, item.Find("id")->number);
    item.SetValue("id", "+9");
    EXPECT_EQ(CSqlItem::kNotParsed, item.Find("id")->number);
    EXPECT_EQ(9, item.GetId());
}

TEST(SqlRowSet, IndexKeepsRowsUniqueById) {
    CSqlRowSet indexed(1), plain(0);
    for (const char* line : {"id:=1\tv:=a", "v:=ohne", "id:=2\tv:=b", "id:=1\tv:=c", "v:=auch ohne"}) {
        indexed.AddLine(line);
        plain.AddLine(line);
    }
    ASSERT_EQ(3, indexed.GetCount());
    EXPECT_EQ("c", indexed.GetRow(0)->GetValue("v").str());
    EXPECT_EQ("auch ohne", indexed.GetRow(1)->GetValue("v").str());
    ASSERT_EQ(3, indexed.GetIds().GetSize());
    EXPECT_EQ(2u, indexed.GetIds()[2]);
    EXPECT_EQ(5, plain.GetCount());
    plain.GetRow(99)->SetValue("x", "y");
    EXPECT_EQ(0, plain.GetRow(-1)->GetCount());
    indexed.m_serverTime.Parse("2026-12-15 10:00:00");
    indexed.Empty();
    EXPECT_EQ(0, indexed.GetCount());
    EXPECT_EQ(0, indexed.GetIds().GetSize());
    EXPECT_TRUE(indexed.m_serverTime.IsEmpty());
}

TEST(UrlEncode, KeepsLettersDigitsAndFourMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a%20b"},
        {"{\"x\"}", "%7b%22x%22%7d"},
        {"https://host/p_1.php", "https://host/p_1.php"},
        {"\xe4&=?%", "%e4%26%3d%3f%25"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(out, UrlEncode(in).str()) << in;
}

TEST(SqlTableRegistry, FilesTableAndCopies) {
    CSqlTableRegistry registry;
    ASSERT_TRUE(registry.Has("files"));
    CSqlTableDef& files = registry.Get("files");
    const char* names[] = {"id", "stamp", "name", "prgid", "size", "tmpname"};
    const UINT types[] = {0, 4, 1, 0, 0, 1}, sizes[] = {0, 0, 100, 0, 0, 40};
    const char* defaults[] = {"", "0000-00-00 00:00:00", "", "0", "0", ""};
    ASSERT_EQ(6, files.GetColumnCount());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(names[i], files.m_names[i].str());
        EXPECT_EQ(types[i], files.m_types[i]);
        EXPECT_EQ(sizes[i], files.m_sizes[i]);
        EXPECT_EQ(defaults[i], files.m_defaults[i].str());
    }
    CSqlTableDef mine;
    mine.m_name = "belege";
    mine.AddColumn("id", 0, 0, "");
    mine.m_counterC = 5;
    mine.m_rows.AddLine("id:=1");
    registry.Register(mine);
    mine.AddColumn("neu", 1, 10, "");
    CSqlTableDef nameless;
    registry.Register(nameless);
    EXPECT_EQ(1, registry.Get("belege").GetColumnCount());
    EXPECT_EQ(5, registry.Get("belege").m_counterC);
    EXPECT_EQ(0, registry.Get("belege").m_rows.GetCount());
    std::vector<CSqlTableDef*> all;
    ASSERT_EQ(2, registry.GetAll(all));
    EXPECT_EQ("belege", all[0]->m_name.str());
    EXPECT_EQ(0, registry.Get("fehlt").GetColumnCount());
    registry.Clear();
    EXPECT_FALSE(registry.Has("files"));
    EXPECT_TRUE(GetSqlTableRegistry().Has("files"));
}

class SqlCache : public InvoiceFolder {
protected:
    void Fill(CSqlTableDef& table, int rows) {
        table.m_name = "files";
        for (int i = 1; i <= rows; ++i)
            table.m_rows.AddLine(FormatNew("id:=%d\tname:=Beleg %d.pdf\tsize:=%d", i, i, i * 100).str());
    }
};

TEST_F(SqlCache, WrittenAndReadBackWithItsTime) {
    CSqlTableDef table;
    Fill(table, 3);
    table.m_cacheTime.Parse("2026-11-30 08:15:42");
    WriteBytes(GetDataFilePath("files.cache").str(), "alt");
    ASSERT_TRUE(table.SaveCache());
    EXPECT_FALSE(FileExists(GetDataFilePath("files.cache")));
    const std::string path = table.GetCachePath().str();
    EXPECT_EQ(GetDataFilePath("filesv2.cache").str(), path);
    const std::string bytes = ReadBytes(path);
    // Header, then the names record: count 3 and "id", "name", "size".
    EXPECT_EQ(std::string("\x1e\x0b\xea\x07\x08\x0f\x2a\x00", 8), bytes.substr(0, 8));
    EXPECT_EQ(std::string("\x11\x00\x00\x00\x03\x00\x00\x00id\0name\0size\0", 21), bytes.substr(8, 21));
    EXPECT_EQ(std::string("\x12\x00\x00\x00"
                          "1\0Beleg 1.pdf\0"
                          "100\0",
                          22),
              bytes.substr(29, 22));
    struct stat info {};
    ASSERT_EQ(0, ::stat(path.c_str(), &info));
    struct tm local {};
    time_t mtime = info.st_mtime;
    localtime_r(&mtime, &local);
    EXPECT_EQ(2026, local.tm_year + 1900);
    EXPECT_EQ(8, local.tm_hour);
    EXPECT_EQ(42, local.tm_sec);

    CSqlTableDef back;
    back.m_name = "files";
    back.m_rows.AddLine("id:=77");
    ASSERT_TRUE(back.LoadCache());
    ASSERT_EQ(3, back.m_rows.GetCount());
    EXPECT_EQ("id=2;name=Beleg 2.pdf;size=200;", Columns(*back.m_rows.GetRow(1)));
    EXPECT_EQ(42, back.m_cacheTime.m_second);
}

TEST_F(SqlCache, DamagedFilesAreRefusedAndChangeNothing) {
    CSqlTableDef table;
    Fill(table, 2);
    ASSERT_TRUE(table.SaveCache());
    const std::string path = table.GetCachePath().str();
    const std::string good = ReadBytes(path);
    EXPECT_EQ(std::string(8, '\0'), good.substr(0, 8));
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < good.size(); ++cut) damaged.push_back(good.substr(0, cut));
    std::string wrongLength = good;
    wrongLength[8] = '\x7f';
    damaged.push_back(wrongLength);
    std::string noZero = good;
    noZero.back() = 'x';
    damaged.push_back(noZero);
    std::string badDate = good;
    badDate[0] = '\x40';
    damaged.push_back(badDate);
    damaged.push_back(std::string("\0\0\0\0\0\0\0\0\x04\0\0\0\0\0\0\0", 16)); // no names
    int refused = 0;
    for (const std::string& bytes : damaged) {
        // A cut exactly after a whole record is a shorter, sound file.
        CSqlRowSet rows;
        CDateTime time;
        bool whole = CSqlTableDef::ParseCacheBytes(bytes, rows, time);
        if (whole) {
            EXPECT_LT(rows.GetCount(), 2);
            continue;
        }
        ++refused;
        EXPECT_EQ(0, rows.GetCount());
        WriteBytes(path, bytes);
        CSqlTableDef back;
        back.m_name = "files";
        back.m_rows.AddLine("id:=77");
        EXPECT_FALSE(back.LoadCache());
        ASSERT_EQ(1, back.m_rows.GetCount());
        EXPECT_EQ(77, back.m_rows.GetRow(0)->GetId());
    }
    EXPECT_GT(refused, int(good.size()) - 3);
}

TEST_F(SqlCache, EmptyTablesDeleteTheFileAndOddRowsWriteNothing) {
    CSqlTableDef table;
    Fill(table, 2);
    ASSERT_TRUE(table.SaveCache());
    const std::string path = table.GetCachePath().str();
    const std::string before = ReadBytes(path);
    table.m_rows.AddLine("id:=9");
    ASSERT_TRUE(table.SaveCache());
    EXPECT_EQ(before, ReadBytes(path));
    table.m_rows.Empty();
    ASSERT_TRUE(table.SaveCache());
    EXPECT_FALSE(FileExists(path.c_str()));
    // A row whose record does not fit is left out; the others are written.
    Fill(table, 2);
    table.m_rows.GetRow(0)->SetValue("name", CString(std::string(70000, 'n')));
    ASSERT_TRUE(table.SaveCache());
    CSqlTableDef back;
    back.m_name = "files";
    ASSERT_TRUE(back.LoadCache());
    ASSERT_EQ(1, back.m_rows.GetCount());
    EXPECT_EQ(2, back.m_rows.GetRow(0)->GetId());
}

TEST(SqlItemArchive, StoresByListAndLoadsByList) {
    CSqlItem item;
    item.SetValue("b", "2");
    item.SetValue("a", "1");
    CStringArray names;
    names.Add("b");
    names.Add("c");
    names.Add("a");
    CVarArchive archive(1);
    item.Serialize(names, archive); // three names, two columns: list order, "c" added empty
    EXPECT_EQ(std::string("2\0\0"
                          "1\0",
                          5),
              std::string(reinterpret_cast<const char*>(archive.GetData()), size_t(archive.GetUsed())));
    EXPECT_EQ("a=1;b=2;c=;", Columns(item));
    archive.RewindForLoad();
    CSqlItem loaded;
    loaded.Serialize(names, archive);
    EXPECT_EQ("a=1;b=2;c=;", Columns(loaded));
}
