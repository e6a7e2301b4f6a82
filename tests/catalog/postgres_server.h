// A PostgreSQL server of the test's own, from Debian's postgresql: a fresh cluster made
// with initdb in a private folder, listening only on a socket in that folder, started with
// pg_ctl and stopped (and its folder removed) when the test program ends. The server
// refuses to run as root, so under root (as CI runs) it runs as the postgres user, which
// owns the folder's data and socket; the folder above them is open for it to enter.
#pragma once

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace CatalogTest {

class PostgresServer {
public:
    // The one server of the test program, started at the first call; a server that cannot
    // be started fails the test that needs it.
    static PostgresServer& Instance() {
        static PostgresServer server;
        return server;
    }

    bool Running() const { return running_; }
    const std::string& Problem() const { return problem_; }

    // A new, empty database, as a libpq connection string.
    std::string NewDatabase() {
        const std::string name = "catalog_" + std::to_string(++databases_);
        PGconn* admin = PQconnectdb(Connection("postgres").c_str());
        PGresult* result = PQstatus(admin) == CONNECTION_OK
                               ? PQexec(admin, ("CREATE DATABASE " + name).c_str())
                               : nullptr;
        // PQresultStatus of no result is a fatal error, as a failed connection is.
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(admin);
        PQclear(result);
        PQfinish(admin);
        return Connection(name);
    }

    std::string Connection(const std::string& database) const {
        return "host=" + socket_ + " dbname=" + database + " user=postgres";
    }

    ~PostgresServer() {
        if (running_) Command(BinDir() + "/pg_ctl -D " + data_ + " -m fast -w stop");
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

private:
    PostgresServer() { running_ = Start(); }

    static std::string Output(const std::string& command) {
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        std::string text;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr) text += buffer;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }

    // Debian keeps the server's programs off the PATH.
    static std::string BinDir() {
        static const std::string dir = Output("pg_config --bindir 2>/dev/null");
        return dir;
    }

    bool AsRoot() const { return geteuid() == 0; }

    int Command(const std::string& command) const {
        const std::string line = AsRoot() ? "runuser -u postgres -- " + command : command;
        return std::system((line + " >>" + folder_ + "/server.log 2>&1").c_str());
    }

    bool Start() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/plintary_pg_XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return Fail("no temporary folder");
        folder_ = pattern;
        data_ = folder_ + "/data";
        socket_ = folder_ + "/socket";
        if (BinDir().empty()) return Fail("pg_config --bindir names no folder");
        ::mkdir(data_.c_str(), 0700);
        ::mkdir(socket_.c_str(), 0700);
        if (AsRoot()) {
            const passwd* postgres = getpwnam("postgres");
            if (postgres == nullptr) return Fail("there is no postgres user");
            ::chmod(folder_.c_str(), 0711);
            for (const std::string& owned : {data_, socket_})
                if (::chown(owned.c_str(), postgres->pw_uid, postgres->pw_gid) != 0)
                    return Fail("cannot give " + owned + " to postgres");
            const std::string log = folder_ + "/server.log";
            std::FILE* made = std::fopen(log.c_str(), "w");
            if (made != nullptr) std::fclose(made);
            ::chmod(log.c_str(), 0666);
        }
        if (Command(BinDir() + "/initdb -D " + data_ + " -U postgres -A trust --no-sync") != 0)
            return Fail("initdb failed");
        const std::string options = "-k " + socket_ + " -c listen_addresses='' -F";
        if (Command(BinDir() + "/pg_ctl -D " + data_ + " -o \"" + options + "\" -w -t 60 start") !=
            0)
            return Fail("pg_ctl start failed");
        return true;
    }

    bool Fail(const std::string& why) {
        problem_ = why;
        if (!folder_.empty()) problem_ += ": " + Output("tail -c 2000 " + folder_ + "/server.log");
        return false;
    }

    std::string folder_, data_, socket_, problem_;
    bool running_ = false;
    int databases_ = 0;
};

}  // namespace CatalogTest
