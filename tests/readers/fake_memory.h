#pragma once
// A game's address space for the builders: only the bytes a test placed can
// be read, and every read is logged.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "readers/core/memory_reader.h"
#include "readers/core/record_builder.h"

namespace trelvo::readers::test {

class FakeMemory : public MemoryReader {
public:
    struct ReadCall {
        uint32_t address;
        size_t count;
    };

    // Copies the placed bytes from address on, up to the first byte not placed.
    size_t Read(uint32_t address, void* buffer, size_t count) override {
        reads.push_back({address, count});
        auto* out = static_cast<uint8_t*>(buffer);
        size_t n = 0;
        for (; n < count; ++n) {
            auto it = bytes_.find(uint32_t(address + n));
            if (it == bytes_.end()) break;
            out[n] = it->second;
        }
        return n;
    }

    void Put(uint32_t address, const void* bytes, size_t count) {
        const auto* in = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < count; ++i) bytes_[uint32_t(address + i)] = in[i];
    }
    void Forget(uint32_t address, size_t count) {
        for (size_t i = 0; i < count; ++i) bytes_.erase(uint32_t(address + i));
    }
    void PutByte(uint32_t address, uint8_t v) { Put(address, &v, sizeof v); }
    void PutInt32(uint32_t address, int32_t v) { Put(address, &v, sizeof v); }
    void PutSingle(uint32_t address, float v) { Put(address, &v, sizeof v); }
    void PutDouble(uint32_t address, double v) { Put(address, &v, sizeof v); }
    // The text's bytes, then NULs up to width bytes (none when the text fills it).
    void PutText(uint32_t address, const std::string& text, size_t width) {
        std::string field = text;
        if (field.size() < width) field.resize(width, '\0');
        Put(address, field.data(), field.size());
    }

    // How many reads went to [address, address + count).
    size_t ReadsAt(uint32_t address) const {
        size_t n = 0;
        for (const ReadCall& r : reads) n += r.address == address;
        return n;
    }

    std::vector<ReadCall> reads;

private:
    std::map<uint32_t, uint8_t> bytes_;
};

// A record split at its NUL characters.
inline std::vector<std::wstring> SplitRecord(const std::wstring& data) {
    std::vector<std::wstring> parts(1);
    for (wchar_t c : data) {
        if (c == L'\0') {
            parts.emplace_back();
        } else {
            parts.back().push_back(c);
        }
    }
    return parts;
}

inline constexpr LCID kPointLocale = 0x0409;  // English (United States)
inline constexpr LCID kCommaLocale = 0x0407;  // German (Germany)

}  // namespace trelvo::readers::test
