#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target and the reply dictionary.

Seeds come from the tests' own samples (the reply literals of the record
tests) and a few hand-made inputs per family. Run from the top folder; the
output is committed. Files found by fuzzing runs are added beside them."""
import hashlib
import json
import os
import re

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORPUS = os.path.join(TOP, "fuzz", "corpus")
PARSERS = 44  # entries of kParsers in fuzz_reply.cpp


def write(target, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def reply_samples():
    samples = []
    for test in ("tests/remote/tst_remoterecords.cpp", "tests/remote/tst_remoteclient.cpp"):
        with open(os.path.join(TOP, test), encoding="utf-8") as source:
            text = source.read()
        samples += re.findall(r'R"\((\{.*?\})\)"', text, re.S)
    samples += [
        '{"code":200,"msg":"ok","server_time":1700000000,"content":{}}',
        '{"code":200,"content":[]}',
        '{"code":200,"content":{"list":[{"id":1,"name":"a","content":"b"}],"count":1}}',
        '{"code":300,"msg":"session"}',
        '{"code":400}',
        '[]', '', '{', '{"code":1e400}', '{"code":-2147483649,"content":{"id":"x"}}',
    ]
    return samples


# Keys of a change-list item and of the "extra" objects its handlers read.
CHANGE_KEYS = ["id", "change_type", "book_id", "chapter_id", "extra"]
EXTRA_KEYS = ["book_name", "create_time", "chapter_name", "order_num", "volume_id", "cids",
              "outline_id", "type", "title", "content", "volume_name"]


def change(sync_id, change_type, book_id, chapter_id=0, extra=None):
    item = {"id": sync_id, "change_type": change_type, "book_id": book_id,
            "chapter_id": chapter_id}
    item["extra"] = "" if extra is None else (
        extra if isinstance(extra, str) else json.dumps(extra, ensure_ascii=False,
                                                        separators=(",", ":")))
    return item


def changelist_seeds():
    """The synchronisation tests' change items against the fixture of
    fuzz_changelist.cpp (book 42 with volume 5, chapter 77 and outline entry
    88; book 43 recycled; note 55), one list each, and a few longer lists."""
    chapter = {"chapter_name": "\u7b2c\u4e8c\u7ae0", "order_num": 3, "create_time": 1000,
               "volume_id": 5}
    items = [
        change(1, 1, 430, 0, {"book_name": "\u8fdc\u7aef\u65b0\u4e66", "create_time": 1000}),
        change(1, 1, 431, 0, {"book_name": "x"}), change(1, 1, 42, 0, {"book_name": "y"}),
        change(1, 2, 42), change(1, 2, 999), change(1, 8, 42, 77), change(1, 4, 42, 501, chapter),
        change(1, 4, 42, 77, chapter), change(1, 6, 42, 77), change(1, 7, 42, 77),
        change(1, 3, 42), change(1, 31, 43), change(1, 30, 43),
        change(1, 21, 42, 0, {"outline_id": 901, "type": 2, "title": "\u4eba\u7269",
                              "order_num": 2, "content": "\u4e3b\u89d2"}),
        change(1, 21, 42, 0, {"outline_id": 902, "title": "x"}), change(1, 23, 42, 88),
        change(1, 25, 42, 600, '{"volume_name":"\u7b2c\u4e8c\u5377"}'),
        change(1, 26, 42, 5, {"volume_name": "\u65b0\u5377\u540d"}), change(1, 28, 42, 5),
        change(1, 29, 42, 5), change(1, 5, 42), change(1, 5, 999), change(1, 9, 42, 77),
        change(1, 11, 42, 77), change(1, 11, 42, 999), change(1, 12, 0), change(1, 13, 0),
        change(1, 18, 0), change(1, 22, 42, 88), change(1, 24, 42), change(1, 27, 42),
        change(1, 19, 42, 0, {"cids": "77"}), change(1, 19, 42, 0, {"x": 1}),
        change(1, 14, 0), change(1, 20, 42), change(1, 77, 42), change(1, 16, 55),
        change(1, 16, 999), change(1, 17, 55), change(1, 15, 56), change(1, 100001, 42),
        change(1, 100002, 42),
    ]
    lists = [[item] for item in items]
    lists.append([change(10, 10, 4242)])
    lists.append([change(i, 14, 0) for i in range(1, 40)])
    lists.append([change(3, 25, 42, 600, {"volume_name": "v"}),
                  change(4, 4, 42, 502, dict(chapter, volume_id=600)),
                  change(5, 28, 42, 600), change(6, 29, 42, 600), change(7, 9, 42, 502)])
    lists.append([change(8, 1, 44, 0, {"book_name": "z", "create_time": 5}),
                  change(9, 4, 44, 1, {"chapter_name": "c", "order_num": -1}),
                  change(10, 3, 44), change(11, 31, 44), change(12, 30, 44)])
    envelope = {"code": 200, "msg": "ok", "server_time": 1700000000}
    for items in lists:
        body = dict(envelope, content=items)
        yield json.dumps(body, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    yield b'{"code":300,"msg":"session","content":[]}'
    yield b'{"code":200,"content":{}}'
    yield b'{"code":200,"content":[1,"x",null,{"id":"7","change_type":"4","extra":{}}]}'


def http_seeds():
    """Requests of one connection for fuzz_httprequest: its first byte sets
    the piece size (top bit: the client never takes its answers). Framing
    that others could read two ways, and the shapes that once stalled or
    grew the service, cut down to the fuzz target's limits."""
    get = b"GET /probe HTTP/1.1\r\nHost: x\r\n\r\n"
    chunked = b"POST /a HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
    requests = [
        get,
        b"HEAD /m/agreement HTTP/1.1\r\nHost: x\r\n\r\n" + get,
        b"POST /a HTTP/1.1\r\nContent-Length : 5\r\n\r\nhello",
        b"GET /a HTTP/1.1\r\nX: a\r\n Transfer-Encoding: chunked\r\n\r\n",
        b"GET /a HTTP/1.1\r\nX: a\r\n\tb\r\n\r\n",
        b"GET /probe%00junk HTTP/1.1\r\n\r\n",
        b"GET /a\x01b HTTP/1.1\r\n\r\n",
        b"GET /a HTTP/1.1\nHost: x\r\n\r\n",
        b"GET http://127.0.0.1:8080/probe?x=1 HTTP/1.1\r\n\r\n",
        b"GET http://elsewhere.example/probe HTTP/1.1\r\n\r\n",
        b"GET * HTTP/1.1\r\n\r\n",
        b"POST /a HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc",
        b"POST /a HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
        chunked + b"1\r\na\r\n" * 700 + b"0\r\n\r\n",
        chunked + b"1\r\na\r\n0\r\n" + b"X: y\r\n" * 200 + b"\r\n",
        chunked + b"3;ext=1\r\nabc\r\n0\r\nTrailer: t\r\n\r\n" + get,
        chunked + b"3\r\nabcX\r\n",
        b"\r\n\r\n" + get * 80,
        b"POST /a HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\nbody" + get,
    ]
    seeds = []
    for request in requests:
        seeds.append(bytes([63]) + request)
        seeds.append(bytes([0]) + request)
    seeds.append(bytes([0x80 | 63]) + get * 120)
    return seeds


def main():
    for seed in http_seeds():
        write("fuzz_httprequest", seed)
    samples = reply_samples()
    for index in range(PARSERS):
        for number, sample in enumerate(samples):
            if number % PARSERS == index or number >= len(samples) - 10:
                write("fuzz_reply", bytes([index]) + sample.encode("utf-8"))
    keys = set()
    with open(os.path.join(TOP, "remote", "CInkfarnUrl.cpp"), encoding="utf-8") as source:
        keys.update(re.findall(r'QStringLiteral\("([A-Za-z_][A-Za-z0-9_]*)"\)', source.read()))
    keys.update(["code", "msg", "content", "server_time", "userdata"])
    with open(os.path.join(TOP, "fuzz", "reply.dict"), "w", encoding="utf-8") as out:
        out.write("# Keys of the service's replies\n")
        for key in sorted(keys):
            out.write('"\\"%s\\":"\n' % key)

    forms = [
        "book_id=1&chapter_id=2&content=%E5%AD%97+x%3D&create_time=0",
        "list=%5B%7B%22id%22%3A1%2C%22order%22%3A2%7D%5D&book_id=3",
        "content=x=y&content=second", "%zz=%&=&&a", "a=%C3%28&b=%ED%A0%80",
        "book_id=99999999999&chapter_id=-1&create_time=abc",
        "name=%EF%BF%BE&ids=%5B1%2C2%5D&extra=%7B%7D", "",
    ]
    for form in forms:
        write("fuzz_serviceform", form.encode("ascii"))

    book = "\u7b2c\u4e00\u5377 \u5f00\u59cb\n\u7b2c\u4e00\u7ae0 \u98ce\n\u6b63\u6587\u3002\n" \
           "\u7b2c2\u7ae0 \u96ea\n&amp;&lt;p&gt;<p>\u6587</p>&#65;\t\r\n"
    write("fuzz_booktext", book.encode("utf-8"))
    write("fuzz_booktext", b"\xef\xbb\xbf" + book.encode("utf-8"))
    write("fuzz_booktext", b"\xff\xfe" + book.encode("utf-16-le"))
    write("fuzz_booktext", b"\xfe\xff" + book.encode("utf-16-be"))
    write("fuzz_booktext", book.encode("gb18030"))
    write("fuzz_booktext", b"preface only\n\xc3")

    for seed in changelist_seeds():
        write("fuzz_changelist", seed)
    with open(os.path.join(TOP, "fuzz", "changelist.dict"), "w", encoding="utf-8") as out:
        out.write("# Keys of the change list's items and of their extra texts\n")
        for key in CHANGE_KEYS:
            out.write('"\\"%s\\":"\n' % key)
        for key in EXTRA_KEYS:
            out.write('"\\"%s\\":"\n' % key)
            out.write('"\\\\\\"%s\\\\\\":"\n' % key)


if __name__ == "__main__":
    main()
