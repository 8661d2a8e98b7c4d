// k720ctl's history on real SQLite files: a reading recorded after its file, nothing stored twice,
// stores that cannot be used, two importers at once and an importer killed mid-transaction.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "sim/instrument.h"
#include "tests/support/child_process.h"
#include "tests/support/measure_support.h"
#include "tests/support/scratch_folder.h"

namespace {

using measure_test::SimInstrument;
using namespace std::chrono_literals;

ChildProcess K720ctl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--lang", "en"});
    return ChildProcess(K720CTL_PROGRAM, std::move(arguments));
}

ChildProcess Read(SimInstrument& instrument, const std::string& out,
                  std::vector<std::string> more) {
    std::vector<std::string> arguments{
        "--port", instrument.Server().DevicePath(), "read", "--unit", "all", "--out", out};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return K720ctl(std::move(arguments));
}

// One integer the query gives, read without the program.
long long QueryNumber(const std::string& store, const char* sql) {
    sqlite3* database = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(store.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    return value;
}

// Every read-out's new count is the number of readings stored with it: no read-out half there.
void ExpectWholeReadouts(const std::string& store) {
    EXPECT_EQ(QueryNumber(store, "SELECT count(*) FROM readouts WHERE new_readings <> "
                                 "(SELECT count(*) FROM readings WHERE readout_id = readouts.id)"),
              0);
    EXPECT_EQ(QueryNumber(store, "SELECT count(*) FROM readings WHERE readout_id NOT IN "
                                 "(SELECT id FROM readouts)"),
              0);
}

TEST(K720ctlHistory, ReadingTheSameInstrumentAgainAddsNothing) {
    test_support::ScratchFolder folder;
    SimInstrument instrument(sim::DemoInstrument());
    // The default store lies in the user's data folder, made when missing.
    setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1);
    const std::string store = folder.File("data/k720/history.sqlite");
    ChildProcess first = Read(instrument, folder.File("day1.csv"), {"--store"});
    ASSERT_EQ(first.Wait(), 0) << first.err;
    const long long readings = QueryNumber(store, "SELECT count(*) FROM readings");
    ASSERT_GT(readings, 0);
    EXPECT_NE(first.out.find("Data received.  \n" + std::to_string(readings) +
                             " new readings, 0 already in the history\n"),
              std::string::npos)
        << first.out;

    ChildProcess second = Read(instrument, folder.File("day2.csv"), {"--store"});
    ASSERT_EQ(second.Wait(), 0) << second.err;
    EXPECT_NE(
        second.out.find("0 new readings, " + std::to_string(readings) + " already in the history"),
        std::string::npos)
        << second.out;
    // Importing the file again adds nothing either; another store takes it whole.
    ChildProcess again = K720ctl({"history", "import", folder.File("day1.csv"), "--store", store});
    EXPECT_EQ(again.Wait(), 0) << again.err;
    EXPECT_NE(again.out.find("day1.csv: 0 new readings"), std::string::npos) << again.out;
    const std::string other = folder.File("other.sqlite");
    ChildProcess both = K720ctl(
        {"history", "import", folder.File("day1.csv"), folder.File("day2.csv"), "--store", other});
    EXPECT_EQ(both.Wait(), 0) << both.err;
    EXPECT_EQ(QueryNumber(other, "SELECT count(*) FROM readings"), readings);
    EXPECT_EQ(QueryNumber(store, "SELECT count(*) FROM readings"), readings);

    // A selection that matches nothing: an empty table and a word on it, not a failure.
    ChildProcess none = K720ctl({"history", "export", "--serial", "none", "--out",
                                 folder.File("none.csv"), "--store", store});
    EXPECT_EQ(none.Wait(), 0) << none.err;
    EXPECT_NE(none.err.find("No reading of the history matches"), std::string::npos) << none.err;
    EXPECT_EQ(measure_test::CrLfLines(measure_test::ReadFileBytes(folder.File("none.csv"))).size(),
              1U);

    // The history itself is no destination: not for an export, nor for the page of a reading
    // recorded in it (the default store, named by another spelling).
    ChildProcess overStore =
        K720ctl({"history", "export", "--out", folder.File("other.sqlite"), "--store", other});
    EXPECT_EQ(overStore.Wait(), 2);
    EXPECT_NE(overStore.err.find("--out names the history itself"), std::string::npos)
        << overStore.err;
    ChildProcess overDefault =
        Read(instrument, folder.File("day3.csv"),
             {"--report", folder.File("data/k720/../k720/history.sqlite"), "--store"});
    EXPECT_EQ(overDefault.Wait(), 2);
    EXPECT_NE(overDefault.err.find("the report page names the history itself"), std::string::npos)
        << overDefault.err;
    EXPECT_EQ(QueryNumber(other, "SELECT count(*) FROM readings"), readings);
    EXPECT_EQ(QueryNumber(store, "SELECT count(*) FROM readings"), readings);

    ChildProcess list = K720ctl({"history", "list"});
    EXPECT_EQ(list.Wait(), 0) << list.err;
    EXPECT_NE(list.out.find("day2.csv"), std::string::npos) << list.out;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 4) << list.out;
    ExpectWholeReadouts(store);
    unsetenv("XDG_DATA_HOME");
}

// A store that cannot be used: a malformed URL before the instrument is asked anything (exit
// 2); a file that is no store, a store of a newer program, a store the user may not write
// (exit 1, the measurement file complete and the store untouched).
TEST(K720ctlHistory, StoresThatCannotBeUsedAreRefusedWithTheirReason) {
    test_support::ScratchFolder folder;
    SimInstrument instrument(sim::DemoInstrument());
    ChildProcess malformed = Read(instrument, folder.File("day.csv"),
                                  {"--store", "postgresql://bench:s3cret@lab:54x2/k720"});
    EXPECT_EQ(malformed.Wait(), 2);
    EXPECT_NE(malformed.err.find("bench:***@lab"), std::string::npos) << malformed.err;
    EXPECT_EQ(malformed.err.find("s3cret"), std::string::npos) << malformed.err;
    EXPECT_TRUE(instrument.Server().Commands().empty());

    const std::string text = folder.File("notes.sqlite");
    measure_test::WriteFileBytes(text, "not a store\n");
    ChildProcess notAStore = Read(instrument, folder.File("day.csv"), {"--store", text});
    EXPECT_EQ(notAStore.Wait(), 1);
    EXPECT_NE(notAStore.out.find("Data received.  "), std::string::npos) << notAStore.out;
    EXPECT_NE(notAStore.err.find("notes.sqlite"), std::string::npos) << notAStore.err;
    EXPECT_EQ(measure_test::ReadFileBytes(text), "not a store\n");
    const std::string day = measure_test::ReadFileBytes(folder.File("day.csv"));

    const std::string newer = folder.File("newer.sqlite");
    ASSERT_EQ(K720ctl({"history", "list", "--store", newer}).Wait(), 0);
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(newer.c_str(), &database), SQLITE_OK);
    sqlite3_exec(database, "UPDATE k720_schema SET version = 3", nullptr, nullptr, nullptr);
    sqlite3_close(database);
    ChildProcess refused = K720ctl({"history", "import", folder.File("day.csv"), "--store", newer});
    EXPECT_EQ(refused.Wait(), 1);
    EXPECT_NE(refused.err.find("schema 3"), std::string::npos) << refused.err;

    // Read-only for the user who imports: as root, the store belongs to root and the import runs
    // as nobody; else the store and its folder lose their write permission.
    const std::string shared = folder.File("shared/history.sqlite");
    std::filesystem::create_directory(folder.File("shared"));
    ASSERT_EQ(K720ctl({"history", "import", folder.File("day.csv"), "--store", shared}).Wait(), 0);
    std::vector<std::string> import{"--lang",  "en",  "history", "import", folder.File("day.csv"),
                                    "--store", shared};
    std::string program = K720CTL_PROGRAM;
    if (geteuid() == 0) {
        import.insert(import.begin(), {"-u", "nobody", "--", K720CTL_PROGRAM});
        program = "/usr/sbin/runuser";
        if (ChildProcess(program, {"-u", "nobody", "--", "/bin/true"}).Wait() != 0) {
            GTEST_SKIP() << "runuser cannot run a program as nobody here";
        }
    } else {
        std::filesystem::permissions(shared, std::filesystem::perms::owner_read);
        std::filesystem::permissions(folder.File("shared"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
    }
    ChildProcess readOnly(program, import);
    EXPECT_EQ(readOnly.Wait(), 1);
    EXPECT_NE(readOnly.err.find("read-only for this user"), std::string::npos) << readOnly.err;
    EXPECT_EQ(QueryNumber(shared, "SELECT count(*) FROM readouts"), 1);
    std::filesystem::permissions(folder.File("shared"), std::filesystem::perms::owner_all);
}

// Two benches importing the same file at once store every reading once; an importer killed at
// any moment, or one whose disk fills, leaves the history as before its transaction.
TEST(K720ctlHistory, ConcurrentAndKilledImportersLeaveWholeReadouts) {
    test_support::ScratchFolder folder;
    SimInstrument instrument(sim::FullInstrument());
    const std::string day = folder.File("full.csv");
    ASSERT_EQ(Read(instrument, day, {}).Wait(), 0);
    const std::string store = folder.File("lab.sqlite");
    ASSERT_EQ(K720ctl({"history", "list", "--store", store}).Wait(), 0);

    for (int delayMs = 0; delayMs < 60; delayMs += 6) {
        ChildProcess killed = K720ctl({"history", "import", day, "--store", store});
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        killed.Signal(SIGKILL);
        killed.Wait();
        ExpectWholeReadouts(store);
        const long long stored = QueryNumber(store, "SELECT count(*) FROM readings");
        EXPECT_TRUE(stored == 0 || stored == 4800) << stored;
    }
    std::vector<std::unique_ptr<ChildProcess>> benches;
    for (int bench = 0; bench < 3; ++bench) {
        benches.push_back(std::make_unique<ChildProcess>(
            K720CTL_PROGRAM, std::vector<std::string>{"history", "import", day, "--store", store}));
    }
    for (const auto& bench : benches) {
        EXPECT_EQ(bench->Wait(), 0) << bench->err;
    }
    EXPECT_EQ(QueryNumber(store, "SELECT count(*) FROM readings"), 4800);
    EXPECT_EQ(QueryNumber(store, "SELECT sum(known_readings) + sum(new_readings) FROM readouts "
                                 "WHERE file_name LIKE '%full.csv'"),
              4800 * QueryNumber(store, "SELECT count(*) FROM readouts"));
    ExpectWholeReadouts(store);

    // A disk that fills during the transaction: nothing of the file is recorded, and the store
    // takes it whole once there is room again.
    const std::string small = folder.File("small.sqlite");
    ASSERT_EQ(K720ctl({"history", "list", "--store", small}).Wait(), 0);
    {
        const measure_test::FileSizeLimit full(256 * 1024);
        ChildProcess refused = K720ctl({"history", "import", day, "--store", small});
        EXPECT_EQ(refused.Wait(), 1);
        EXPECT_NE(refused.err.find("Nothing was recorded in the history"), std::string::npos)
            << refused.err;
    }
    EXPECT_EQ(QueryNumber(small, "SELECT count(*) FROM readouts"), 0);
    EXPECT_EQ(K720ctl({"history", "import", day, "--store", small}).Wait(), 0);
    EXPECT_EQ(QueryNumber(small, "SELECT count(*) FROM readings"), 4800);
}

} // namespace
