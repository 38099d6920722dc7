// The local service's form decoder and its typed request reader: a form
// body (or query) as anyone on the machine may send it.
#include "CFormDecoder.h"
#include "CRequestReader.h"
#include "T_ServiceTypes.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {
// Two keys the handlers read that a request may leave out; the keys it
// sends are read too. (Refusals are exceptions, and an exception costs
// about a millisecond under the sanitizers: reading every known key for
// every input would make the run crawl.)
const char *const kAbsentKeys[] = {"book_id", "content"};

void readAll(const CRequestReader &reader, const char *key)
{
    // A refused request is the service's answer to bad input, not a fault.
    try { reader.text(key); } catch (const CRequestRefused &) {}
    try { reader.integer(key); } catch (const CRequestRefused &) {}
    try { reader.requiredId(key); } catch (const CRequestRefused &) {}
    try { reader.jsonArray(key); } catch (const CRequestRefused &) {}
    try { reader.timeOrNow(key); } catch (const CRequestRefused &) {}
    try { reader.requiredNonEmptyText(key); } catch (const CRequestRefused &) {}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TS_ServiceRequest request;
    CFormDecoder::decode(reinterpret_cast<const char *>(data), int(size), request.params);
    QString badKey;
    CRequestReader::allUtf8(request, &badKey);
    const CRequestReader reader(request);
    for (const char *key : kAbsentKeys)
        readAll(reader, key);
    const QStringList sent = request.params.uniqueKeys();
    for (int i = 0; i < sent.size() && i < 8; ++i)
        readAll(reader, sent.at(i).toUtf8().constData());
    return 0;
}
