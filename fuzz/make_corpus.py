#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target and the reply dictionary.

Seeds come from the tests' own samples (the reply literals of the record
tests) and a few hand-made inputs per family. Run from the top folder; the
output is committed. Files found by fuzzing runs are added beside them."""
import hashlib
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


def main():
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


if __name__ == "__main__":
    main()
