/*
 * Covers the parts of the application service that ask the operating system or check their input.
 * Memory size and device identifier are worked out on first use and cached in mutable members, so
 * a value set beforehand takes their place. The identifier comes from the cache, then the stored
 * file, then a new random id, and last a hash of machine details. openURL hands launchUrl only
 * what isWebAddress accepts.
 */
#include "platform/application.h"

#include "platform/storage.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace eng {

namespace {

constexpr std::string_view kDeviceIdFile = "device-id";

// Upper-case digits are refused, which matches what hex64 writes.
bool isHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Pads with zeros to 16 digits, so two results joined always make the 32 that isHexId expects; the
// buffer's 17th byte is for the terminator.
std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string randomId() {
    std::random_device rd;
    std::uint64_t a = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    std::uint64_t b = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    return hex64(a) + hex64(b);
}

// The FNV-1a hash: xor in a byte, then multiply, wrapping at 64 bits. Different starting values
// let derivedId draw two different halves from one source text.
std::uint64_t fnv1a(std::string_view text, std::uint64_t basis) {
    std::uint64_t h = basis;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Stable without any stored file: the machine's identity and the user's,
// hashed with a tag of our own so the raw machine id never leaves the machine.
std::string derivedId() {
    std::string source = "towerdefence-device|";
    // The first file with a non-empty first line is used, and the other is then not read.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line) && !line.empty()) {
            source += line;
            break;
        }
    }
    // Zero-filled and passed one byte short, so the name is terminated even when it is cut off.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) source += std::string("|") + host.data();
    source += "|" + std::to_string(static_cast<long long>(getuid()));
    return hex64(fnv1a(source, 0xcbf29ce484222325ULL)) + hex64(fnv1a(source, 0x84222325cbf29ce4ULL));
}

}  // namespace

void Application::setScreenSize(int width, int height) {
    screenWidth_ = width < 1 ? 1 : width;
    screenHeight_ = height < 1 ? 1 : height;
}

int Application::systemMemoryMB() const {
    // An empty optional means not yet asked, while 0 means the system gave no answer; both are
    // kept apart so the query runs once. For example, 2097152 pages of 4096 bytes give 8192 MB.
    if (!systemMemoryMB_) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        systemMemoryMB_ = pages > 0 && pageSize > 0
                              ? static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL))
                              : 0;
    }
    return *systemMemoryMB_;
}

const std::string& Application::deviceUniqueIdentifier() const {
    if (!deviceId_.empty()) return deviceId_;
    Storage& storage = rt_.service<Storage>();
    if (auto bytes = storage.readFile(kDeviceIdFile)) {
        std::string text(bytes->begin(), bytes->end());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // A file with other content is treated like a missing one and is replaced by a new
        // identifier below.
        if (isHexId(text)) {
            deviceId_ = std::move(text);
            return deviceId_;
        }
    }
    std::string id = randomId();
    // The random id is adopted only once stored, since an unstored one would differ on the next
    // run.
    if (storage.writeFile(kDeviceIdFile, std::string_view(id + "\n"))) {
        deviceId_ = std::move(id);
        return deviceId_;
    }
    rt_.log().warning("Device identifier could not be stored; using one derived from this machine");
    deviceId_ = derivedId();
    return deviceId_;
}

bool Application::isWebAddress(std::string_view url) {
    if (url.size() > 2048) return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            // Only the address is folded to lower case, so the prefixes passed in must already be
            // lower case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::size_t hostStart = 0;
    if (startsWithNoCase("https://")) hostStart = 8;
    else if (startsWithNoCase("http://")) hostStart = 7;
    else return false;
    // The host ends at the first slash, question mark or hash, or at the end of the text. After
    // the https prefix, a host of 11 characters runs from 8 to 19; equal positions mean there is
    // no host.
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string_view::npos) hostEnd = url.size();
    if (hostEnd == hostStart) return false;
    // A plain host (name, address, port): no user part that could disguise
    // where the address really leads.
    for (std::size_t i = hostStart; i < hostEnd; ++i) {
        const char c = url[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

bool Application::openURL(std::string_view url) {
    if (!isWebAddress(url)) {
        // Shortened to 200 bytes and stripped of control characters, so a refused address cannot
        // break up or flood the log.
        std::string shown(url.substr(0, 200));
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        rt_.log().warning("Refused to open \"" + shown + "\": only http and https addresses are opened");
        return false;
    }
    launchUrl(std::string(url));
    return true;
}

}  // namespace eng
