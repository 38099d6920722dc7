// The local service's form decoder and its typed request reader: a form
// body (or query) as anyone on the machine may send it.
#include "CFormDecoder.h"
#include "CRequestReader.h"
#include "T_ServiceTypes.h"

#include <cstddef>
#include <cstdint>

namespace {
const char *const kKeys[] = {"book_id", "chapter_id", "content", "create_time", "list", "name",
                             "volume_id", "order", "token", "phone", "extra", "ids"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TS_ServiceRequest request;
    CFormDecoder::decode(reinterpret_cast<const char *>(data), int(size), request.params);
    QString badKey;
    CRequestReader::allUtf8(request, &badKey);
    const CRequestReader reader(request);
    for (const char *key : kKeys) {
        // A refused request is the service's answer to bad input, not a fault.
        try { reader.text(key); } catch (const CRequestRefused &) {}
        try { reader.integer(key); } catch (const CRequestRefused &) {}
        try { reader.requiredId(key); } catch (const CRequestRefused &) {}
        try { reader.jsonArray(key); } catch (const CRequestRefused &) {}
        try { reader.timeOrNow(key); } catch (const CRequestRefused &) {}
        try { reader.requiredNonEmptyText(key); } catch (const CRequestRefused &) {}
    }
    return 0;
}
