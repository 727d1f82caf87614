// The cloud account and the sync state: the exit's cache writing, where the account's settings
// go (the password never into the shared data folder), the account page's address, the fill
// level of the storage notice.
#include "cloud/cloudaccount.h"
#include "cloud/cloudsyncstate.h"
#include "cloud/sqlonlineclient.h"
#include "cloud/sqltableregistry.h"
#include "core/filehelpers.h"
#include "core/programfolders.h"
#include "core/textscrambler.h"
#include "core/unilibsettings.h"
#include "core/unistammdaten.h"
#include "platform/mfc/winappprofile.h"
#include "store/invoicefixture.h"

#include <cstdlib>
#include <fstream>

namespace {

// Reads the raw bytes; a file that cannot be opened gives an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CloudAccountTest : public InvoiceFolder {
protected:
    // The profile settings go to a registry.ini in the test's own folder. The table registry is
    // shared by the whole program, so it is emptied and given only "files".
    void SetUp() override {
        InvoiceFolder::SetUp();
        ::setenv("ZULAUF_REGISTRY_FILE", Path("registry.ini").c_str(), 1);
        GetSqlTableRegistry().Clear();
        CSqlTableDef files;
        CSqlTableRegistry::MakeFilesTable(files);
        GetSqlTableRegistry().Register(files);
        // With a row in it, "files" has content that could be cached, so the missing cache file in
        // the tests below means something.
        GetSqlTableRegistry().Get("files").m_rows.AddLine("id:=1\tname:=a.pdf");
    }
    // Leaves the shared registry with an empty "files" table, without the rows and tables of this
    // test.
    void TearDown() override {
        GetSqlTableRegistry().Clear();
        CSqlTableDef files;
        CSqlTableRegistry::MakeFilesTable(files);
        GetSqlTableRegistry().Register(files);
        ::unsetenv("ZULAUF_REGISTRY_FILE");
        InvoiceFolder::TearDown();
    }
    void AddTable(const char* name) {
        CSqlTableDef table;
        table.m_name = name;
        table.AddColumn("id", 0, 0, "");
        GetSqlTableRegistry().Register(table);
        // The row is added to the registry's own entry, fetched by name, and not to the local
        // definition above.
        GetSqlTableRegistry().Get(name).m_rows.AddLine("id:=7");
    }
    // The file name is the table name followed by "v2.cache", so "belege" gives "belegev2.cache".
    static bool CacheExists(const char* name) {
        return FileExists(GetDataFilePath(CString(name) + "v2.cache"));
    }
};

} // namespace

TEST_F(CloudAccountTest, ExitCacheWritingFollowsTheFlags) {
    AddTable("belege");
    CCloudAccount account;
    struct Case {
        int useCloud, cacheTables, disabled;
        bool written;
    };
    // The first three cases each break one condition: cloud not in use, caching off, client
    // disabled. Only the last meets all three, and only there is a file expected.
    const Case cases[] = {{0, 1, 0, false}, {1, 0, 0, false}, {1, 1, 1, false}, {1, 1, 0, true}};
    for (const Case& c : cases) {
        // Removes the file of an earlier run, so that its existence shows what this case did.
        std::remove(GetDataFilePath("belegev2.cache").str().c_str());
        account.m_useCloud = c.useCloud;
        account.m_cacheTables = c.cacheTables;
        GetSqlOnlineClient().m_disabled = c.disabled;
        // Having nothing to write is a success too; the result is true in all four cases.
        EXPECT_TRUE(account.SaveFilesCache()) << c.useCloud << c.cacheTables << c.disabled;
        EXPECT_EQ(c.written, CacheExists("belege")) << c.useCloud << c.cacheTables << c.disabled;
        // "files" is the service's own table: its cache is never written here.
        EXPECT_FALSE(CacheExists("files"));
    }
    // The client is a shared object, so the flag is put back for the tests that follow.
    GetSqlOnlineClient().m_disabled = 0;
}

TEST_F(CloudAccountTest, AFailedCacheStopsTheWriting) {
    // The check relies on "aaa" being written before "zzz": its failure must end the loop, so that
    // "zzz" gets no file.
    AddTable("aaa");
    AddTable("zzz");
    // A folder where the cache file of "aaa" should go makes its write fail.
    std::filesystem::create_directories(GetDataFilePath("aaav2.cache").str());
    CCloudAccount account;
    account.m_useCloud = 1;
    account.m_cacheTables = 1;
    EXPECT_FALSE(account.SaveFilesCache());
    EXPECT_FALSE(CacheExists("zzz"));
}

TEST_F(CloudAccountTest, ThePasswordStaysOutOfTheSharedSettings) {
    CUniStammdaten shared;
    // Save() therefore has to remove an existing entry; merely not writing the password would
    // leave this one in data.ini.
    shared.SetGlobal("cloudpw", EncodeScrambled("alt", 0)); // left by an older version
    CCloudAccount account;
    account.m_user = "J\xF6rg M\xFCller";
    account.m_password = "geheim:1";
    account.Save();
    const std::string ini = FileText(GetDataFilePath("data.ini").str());
    EXPECT_EQ(std::string::npos, ini.find("cloudpw"));
    // Also proves that the file was written, since FileText gives an empty string for a missing
    // file and the search above would pass on that as well. The value shows that a new account
    // starts with the cloud off.
    EXPECT_NE(std::string::npos, ini.find("usecloud=0"));
    CString user;
    // The user name does belong in the shared settings, but scrambled; decoding has to return the
    // umlauts unchanged.
    DecodeScrambled(shared.GetGlobal("clouduser"), user);
    EXPECT_EQ("J\xF6rg M\xFCller", user.str());
    // Not in use: not written anywhere.
    EXPECT_TRUE(AfxGetAppProfile().GetProfileString("Cloud", "cloudpw", "").IsEmpty());

    // With the cloud in use the password is stored, but in the user's profile and still not in
    // data.ini.
    account.m_useCloud = 1;
    account.Save();
    EXPECT_EQ(std::string::npos, FileText(GetDataFilePath("data.ini").str()).find("cloudpw"));
    const CString stored = AfxGetAppProfile().GetProfileString("Cloud", "cloudpw", "");
    // Looks at the raw profile file: the password must not stand there in plain text, while
    // decoding the stored value below must return it exactly.
    EXPECT_EQ(std::string::npos, FileText(Path("registry.ini")).find("geheim"));
    CString password;
    DecodeScrambled(stored, password);
    EXPECT_EQ("geheim:1", password.str());

    // Switched off again: the user's copy goes too.
    account.m_useCloud = 0;
    account.Save();
    EXPECT_TRUE(AfxGetAppProfile().GetProfileString("Cloud", "cloudpw", "").IsEmpty());
}

TEST(CloudAccountPage, TheAddressCarriesNoCredentials) {
    const CString own = MakeCloudAccountPageAddress(0, 3);
    // Find returns the position of the match, so 0 means the address begins with this text and -1
    // means it is absent.
    EXPECT_EQ(0, own.Find("https://")) << own.str();
    EXPECT_NE(-1, own.Find("/myclouddrive.php?cdvpage=3")) << own.str();
    EXPECT_EQ(-1, own.Find("clouduser")) << own.str();
    EXPECT_EQ(-1, own.Find("cloudpwh")) << own.str();
    const CString partner = MakeCloudAccountPageAddress(2, 3);
    // "/kunden.php" has 11 characters, so a match at length minus 11 means that the address ends
    // with it.
    EXPECT_EQ(partner.GetLength() - 11, partner.Find("/kunden.php")) << partner.str();
    EXPECT_EQ(0, partner.Find("https://")) << partner.str();
}

TEST(CloudAccountTransfer, NothingHappensWhileTheServiceIsNotOnline) {
    struct Handler : ICloudTransferHandler {
        int calls = 0;
        // Returns the running count, so the 1 expected below shows both that the handler ran once
        // and that its result is passed on.
        int TransferToLocal(CWnd*) override { return ++calls; }
        // Does nothing because the handler lives on the stack of this test.
        void Release() override {}
    } handler;
    CCloudAccount& account = GetCloudAccount();
    // The account is shared and now points to a local object, so the pointer must be cleared
    // before the test ends.
    account.m_handler = &handler;
    // While offline the call returns 0 and does not reach the handler, although one is set.
    GetSqlOnlineClient().m_online = 0;
    EXPECT_EQ(0, CloudTransferToLocal(nullptr));
    EXPECT_EQ(0, handler.calls);
    GetSqlOnlineClient().m_online = 1;
    EXPECT_EQ(1, CloudTransferToLocal(nullptr));
    GetSqlOnlineClient().m_online = 0;
    account.m_handler = nullptr;
}

TEST(CloudSyncState, StartsEmptyAndReadsTheFillLevel) {
    CCloudSyncState state;
    EXPECT_FALSE(state.m_registry.Has("files"));
    EXPECT_EQ(0, state.GetFillLevel());
    struct Case {
        uint64_t usedA, limitA, usedB, limitB;
        uint32_t count, maxCount;
        int level;
    };
    // The level is the highest of three percentages, cut off at 100. In the second case they are
    // 10, 75 and 0, which gives 75. In the last, 2^62 of 2^63 is 50, although 2^62 times 100 would
    // not fit into 64 bits.
    const Case cases[] = {
        {50, 100, 0, 0, 0, 0, 50},                              // a zero limit counts 0
        {10, 100, 3, 4, 0, 10, 75},                             // the highest of the three
        {0, 0, 0, 0, 12, 10, 100},                              // more than the maximum: 100
        {uint64_t(1) << 62, uint64_t(1) << 63, 0, 0, 0, 0, 50}, // no overflow
    };
    for (const Case& c : cases) {
        // The same state serves all cases. Each one sets all six values, so nothing carries over
        // from the case before.
        state.m_usedA = c.usedA, state.m_limitA = c.limitA;
        state.m_usedB = c.usedB, state.m_limitB = c.limitB;
        state.m_count = c.count, state.m_maxCount = c.maxCount;
        EXPECT_EQ(c.level, state.GetFillLevel()) << c.usedA << "/" << c.limitA;
    }
    // Fills the two lists and the registry, so that the checks after Reset() show that these are
    // really emptied.
    state.m_strings.Add("x");
    state.m_timeStamps.Add(new CTimeStamp);
    CSqlTableDef table;
    table.m_name = "belege";
    state.m_registry.Register(table);
    state.Reset();
    EXPECT_EQ(0u, state.m_count);
    EXPECT_EQ(0, state.m_strings.GetSize());
    EXPECT_EQ(0, state.m_timeStamps.GetCount());
    EXPECT_FALSE(state.m_registry.Has("belege"));
}
