#include <string>

#include <gtest/gtest.h>

#include "history/store_location.h"

namespace {

using history::MaskedUrl;
using history::ParseStoreLocation;
using history::StoreKind;

TEST(StoreLocation, ServerUrlsAreTheServerAndEverythingElseAFile) {
    EXPECT_EQ(ParseStoreLocation("postgresql://lab/k720").kind, StoreKind::Postgres);
    EXPECT_EQ(ParseStoreLocation("postgres://lab/k720").kind, StoreKind::Postgres);
    for (const char* file : {"day.sqlite", "/data/postgresql/h.sqlite", "postgresql:x", ""}) {
        const history::StoreLocation location = ParseStoreLocation(file);
        EXPECT_EQ(location.kind, StoreKind::Sqlite) << file;
        EXPECT_EQ(location.target, file);
        EXPECT_EQ(location.problem, "");
    }
    for (const char* good :
         {"postgresql://bench@lab:5432/k720?sslmode=require", "postgresql://[::1]:5432/k720",
          "postgresql:///k720?host=/run/pg", "postgres://bench:p%40ss@lab/k720"}) {
        EXPECT_EQ(ParseStoreLocation(good).problem, "") << good;
    }
    // The message names the URL with its password masked.
    const history::StoreLocation bad = ParseStoreLocation("postgresql://bench:s3cret@lab:54x2/k");
    EXPECT_NE(bad.problem.find("postgresql://bench:***@lab:54x2/k"), std::string::npos)
        << bad.problem;
    for (const char* malformed :
         {"postgresql://lab:/k720", "postgresql://lab:123456/k720", "postgresql://lab/k 720",
          "postgresql://lab/k%2", "postgresql://[::1/k"}) {
        EXPECT_NE(ParseStoreLocation(malformed).problem, "") << malformed;
    }
}

TEST(StoreLocation, NoPasswordIsEverShown) {
    const history::StoreLocation location =
        ParseStoreLocation("postgresql://bench:s3cret@lab:5432/k720?sslmode=require");
    EXPECT_EQ(location.target, "postgresql://bench:s3cret@lab:5432/k720?sslmode=require");
    EXPECT_EQ(location.shown, "postgresql://bench:***@lab:5432/k720?sslmode=require");
    // An '@' inside the password, and passwords among the parameters.
    EXPECT_EQ(MaskedUrl("postgresql://bench:p@ss@lab/k720"), "postgresql://bench:***@lab/k720");
    EXPECT_EQ(MaskedUrl("postgresql://lab/k720?user=bench&password=s3cret&connect_timeout=5"),
              "postgresql://lab/k720?user=bench&password=***&connect_timeout=5");
    EXPECT_EQ(MaskedUrl("postgresql://lab/k720?password=a&password=b"),
              "postgresql://lab/k720?password=***&password=***");
    // Nothing to hide: the URL as it is (a '@' or ':' after the host is no user part).
    for (const char* plain : {"postgresql://bench@lab/k720", "postgresql://lab:5432/k@720",
                              "postgresql:///k720?host=/run/pg"}) {
        EXPECT_EQ(MaskedUrl(plain), plain);
    }
}

} // namespace
