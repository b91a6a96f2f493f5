#include "core/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace kaldex {

namespace {

std::string TempNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    return path + ".tmp" + std::to_string(salt % 100000) + "-" + std::to_string(++counter);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {
    if (path_.empty()) {
        status_ = {false, "no file name"};
        return;
    }
    for (int attempt = 0; attempt < 16 && !file_; ++attempt) {
        temp_ = TempNameBeside(path_);
        file_ = std::fopen(temp_.c_str(), "wbx");  // exclusive: never reuse someone's file
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) status_ = {false, std::strerror(errno)};
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
        std::remove(temp_.c_str());
    }
}

bool AtomicFileWriter::Write(std::string_view text) {
    if (!status_.ok) return false;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        status_ = {false, std::strerror(errno)};
    return status_.ok;
}

WriteStatus AtomicFileWriter::Commit() {
    if (!status_.ok) {
        Discard();
        return status_;
    }
    const bool flushed = std::fflush(file_) == 0;
    const int err = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        std::remove(temp_.c_str());
        return status_ = {false, std::strerror(flushed ? errno : err)};
    }
    std::error_code ec;
    std::filesystem::rename(temp_, path_, ec);
    if (ec) {
        std::remove(temp_.c_str());
        return status_ = {false, ec.message()};
    }
    return status_;
}

WriteStatus WriteFileAtomically(const std::string& path, std::string_view text) {
    AtomicFileWriter writer(path);
    writer.Write(text);
    return writer.Commit();
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[16384];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

}  // namespace kaldex
