// A build without PostgreSQL's client library (the Windows programs) says so for a server's URL,
// without its password, and still opens SQLite files.
#include <string>

#include <gtest/gtest.h>

#include "history/store.h"
#include "history/store_location.h"
#include "tests/support/scratch_folder.h"

namespace {

TEST(OpenStore, AServerIsRefusedByABuildOfSqliteFilesOnly) {
    const history::OpenedStore server =
        history::OpenStore(history::ParseStoreLocation("postgresql://bench:s3cret@lab/k720"));
    EXPECT_EQ(server.store, nullptr);
    EXPECT_NE(server.error.find("postgresql://bench:***@lab/k720"), std::string::npos)
        << server.error;
    EXPECT_NE(server.error.find("SQLite files only"), std::string::npos) << server.error;
    EXPECT_EQ(server.error.find("s3cret"), std::string::npos) << server.error;

    test_support::ScratchFolder folder;
    const history::OpenedStore file =
        history::OpenStore(history::ParseStoreLocation(folder.File("history.sqlite")));
    EXPECT_NE(file.store, nullptr) << file.error;
}

} // namespace
