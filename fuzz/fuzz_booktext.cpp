// An imported book file: decoding (byte-order marks, UTF-8, GB18030), the
// cleaning of markup and the split into volumes and chapters with the
// catalogue's heading patterns.
#include "manager/CBookTextFile.h"

#include <cstddef>
#include <cstdint>

namespace {
// The import's patterns as the catalogue holds them.
const QString kVolumePattern = QString::fromUtf8(
    "(第)(一|二|三|四|五|六|七|八|九|十|百|千|万|两|廿|卅|卌|零|〇|１|２|３|４|５|６|７|８|９|０|[0-9])+"
    "(卷)[^\\n]{0,16}(\\s)(?=\\s*第)");
const QString kChapterPattern = QString::fromUtf8(
    "(第|蒂)(一|二|三|四|五|六|七|八|九|十|百|千|万|两|廿|卅|卌|零|〇|１|２|３|４|５|６|７|８|９|０|[0-9])+"
    "(章|节|回)[^\\n]{0,20}\\n");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Book files run to megabytes; the patterns' cost is linear in the text,
    // so a short input finds what a long one would.
    if (size > 64 * 1024)
        return 0;
    QString text = CBookTextFile::decode(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    CBookTextFile::clearHtml(text);
    bool byVolumes = false;
    const QList<T_ImportVolume> volumes = CBookTextFile::splitVolumes(
        text, kVolumePattern, kChapterPattern, QStringLiteral("volume"), QStringLiteral("preface"),
        &byVolumes);
    for (const T_ImportVolume &volume : volumes) {
        if (volume.chapterNames.size() != volume.chapterBodies.size())
            __builtin_trap();  // every chapter has its heading and its body
    }
    return 0;
}
