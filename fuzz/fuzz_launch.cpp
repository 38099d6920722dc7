// The launch string another process hands over: whatever it holds, only a
// bounded room id of plain characters may come out of it.
#include "common/CLaunchString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QString room = CLaunchString::roomId(text);
    if (!room.isEmpty() && (room.size() > CLaunchString::kMaxRoomIdLength || !CLaunchString::isValidRoomId(room)))
        std::abort();
    return 0;
}
