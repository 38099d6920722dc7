// Service replies: the envelope and every operation's parser. The first byte
// picks the parser, the rest is the reply body as it arrives.
#include "remote/CInkfarnUrl.h"

#include <cstddef>
#include <cstdint>

namespace {

// Deduces Reply from the parser's own signature, so a table entry names only the function and
// cannot pair it with the wrong reply type. It fits functions callable through a plain pointer
// that take the bytes and a Reply pointer.
template <typename Reply>
void parseAs(void (*parser)(const QByteArray &, Reply *), const QByteArray &body)
{
    // Default-constructed for each run, so nothing parsed from an earlier input carries over.
    Reply reply;
    parser(body, &reply);
}

// Groups the envelope helpers, several of which take a parsed object instead of bytes and so do
// not fit parseAs.
void parseEnvelopeParts(const QByteArray &body)
{
    // The body may be empty or no JSON at all; whatever object comes back goes on to the calls
    // below.
    const QJsonObject envelope = CInkfarnUrl::parseEnvelope(body);
    T_Http_S head;
    CInkfarnUrl::setHttpBaseData(envelope, head);
    CInkfarnUrl::setHttpAsynBaseData(envelope, head);
    // Fills the same head again, now from the raw bytes, so this call runs on a head that the two
    // before it have already been given.
    CInkfarnUrl::setHttpBase(body, &head);
    QJsonObject object;
    QJsonArray array;
    // Both getters run on every envelope, so each also meets content of the shape meant for the
    // other.
    CInkfarnUrl::getContentObject(envelope, object, head);
    CInkfarnUrl::getContentArray(envelope, array, head);
}

using Parse = void (*)(const QByteArray &);

// The position in this table is what an input's first byte refers to. Inserting or removing an
// entry moves the later ones, and even appending one changes the modulus, so stored inputs may
// then reach other parsers. The lambdas capture nothing, which lets them convert to the plain
// function pointer Parse.
const Parse kParsers[] = {
    parseEnvelopeParts,
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpBookAdd, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpBookEdit, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpBookInfo, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpBookList, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpBookCate, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterCreate, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterBatchCreate, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterChapter, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterEditContent, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterInfo, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterMenu, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpChapterTimeMachine, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpVolumeAdd, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpVolumeList, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpOutlineCreate, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpOutlineDetail, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpOutlineList, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorRegister, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorSendCode, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorLogin, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorInfo, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorUpdate, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorUploadImg, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorWxCodeLogin, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorPollingWx, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorSign, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorCountUserData, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorBannerList, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAuthorAddScore, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpForumHtmlRed, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpImGetSign, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpImMatchRoom, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpImFriendRoom, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpImIsInRoom, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpImJoinGame, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpMemoAdd, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpMemoDetail, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpSensitiveGet, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpSensitiveNameData, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpSynBookData, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpSynData, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpAllLevels, b); },
    [](const QByteArray &b) { parseAs(&CInkfarnUrl::setHttpUpdateOnline, b); },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no selector byte, and size - 1 would wrap round.
    if (size < 1)
        return 0;
    const size_t count = sizeof(kParsers) / sizeof(kParsers[0]);
    // A one-byte input leaves an empty body, which the chosen parser still gets.
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    // The modulus keeps every byte value inside the table. With 44 entries, bytes 0 and 44 both
    // pick parseEnvelopeParts, and 45 picks setHttpBookAdd (45 % 44 = 1).
    kParsers[data[0] % count](body);
    return 0;
}
