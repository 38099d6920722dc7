#!/usr/bin/env python3
"""Checks the local writing service from outside, as an abusive or careless
client would meet it: slow senders, oversize chunked bodies, framing that
could be read two ways, clients that stall the others or never read,
awkward texts, statistics uploads, category levels, SMS code tries and
rates, password resets, the WeChat confirmation page. Standard library
only. Usage: check_service_abuse.py SERVICE_BINARY
"""
import hashlib
import http.client
import json
import multiprocessing
import os
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

SERVICE = None
SALT = "inkfarnLocal14"
WORD = "inkfarn"


def digest(password):
    raw = (password + SALT).encode("latin-1")
    m = hashlib.md5(raw).hexdigest().upper()
    s = hashlib.sha256(raw).hexdigest().upper()
    return m[8:16] + s[24:32] + m[24:32] + s[8:16]


def session_code(uid, when):
    return hashlib.md5(("%d+%s+%d" % (uid, WORD, when)).encode()).hexdigest()


class Service:
    """The built service on a free port in a data folder of its own."""

    def __init__(self, extra_settings="", folder=None, extra_args=()):
        self.folder = folder or tempfile.mkdtemp(prefix="inkfarn-check-")
        if extra_settings:
            with open(os.path.join(self.folder, "service.ini"), "w") as f:
                f.write("[service]\n" + extra_settings)
        self.process = subprocess.Popen(
            [SERVICE, "--port", "0", "--data-dir", self.folder] + list(extra_args),
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, encoding="utf-8")
        self.lines = []
        self.port = None
        ready = threading.Event()

        def pump():
            for line in self.process.stdout:
                self.lines.append(line)
                found = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
                if found:
                    self.port = int(found.group(1))
                    ready.set()
            ready.set()

        threading.Thread(target=pump, daemon=True).start()
        if not ready.wait(20) or not self.port:
            self.stop()
            raise RuntimeError("the service did not start: " + "".join(self.lines))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def send_code(self, phone):
        """Asks for an SMS code and returns the code the service printed for it."""
        seen = len(self.lines)
        status, answer = self.call("/author/sendCode", {"phone": phone})
        if answer["code"] != 200:
            return None, answer
        deadline = time.time() + 5
        while time.time() < deadline:
            for line in self.lines[seen:]:
                found = re.search(r"SMS code for %s: (\d+)" % phone, line)
                if found:
                    return found.group(1), answer
            time.sleep(0.01)
        raise AssertionError("no SMS code for " + phone)

    def connection(self, timeout=10):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def call(self, path, params=None, token=None, code=None, method="POST", connection=None):
        params = dict(params or {})
        if code:
            params["unique_code"] = code
        body = urllib.parse.urlencode(params, encoding="utf-8")
        headers = {"Content-Type": "application/x-www-form-urlencoded", "userdata": "check"}
        if token:
            headers["token"] = token
        own = connection is None
        conn = connection or self.connection()
        try:
            if method == "GET":
                conn.request("GET", path + ("?" + body if body else ""), headers=headers)
            else:
                conn.request("POST", path, body=body.encode("ascii"), headers=headers)
            reply = conn.getresponse()
            data = reply.read()
            return reply.status, json.loads(data.decode("utf-8"))
        finally:
            if own:
                conn.close()


class Author:
    def __init__(self, service, phone, password="secret1"):
        self.service = service
        self.phone = phone
        code, _ = service.send_code(phone)
        _, answer = service.call("/author/register", {"phone": phone, "code": code,
                                                       "password": digest(password)})
        assert answer["code"] == 200, answer
        self.sign_in(password)

    def sign_in(self, password):
        _, answer = self.service.call("/author/login", {"phone": self.phone, "password": digest(password)})
        assert answer["code"] == 200, answer
        self.uid = answer["content"]["uid"]
        self.token = answer["content"]["token"]
        self.code = session_code(self.uid, answer["server_time"])

    def call(self, path, params=None, method="POST"):
        return self.service.call(path, params, self.token, self.code, method)[1]

    def ok(self, path, params=None, method="POST"):
        answer = self.call(path, params, method)
        assert answer["code"] == 200, (path, answer)
        return answer["content"]


class ServiceCase(unittest.TestCase):
    settings = ""

    @classmethod
    def setUpClass(cls):
        cls.service = Service(cls.settings)

    @classmethod
    def tearDownClass(cls):
        cls.service.stop()


def book_with_chapter(author):
    book = author.ok("/newbooks/addBook", {"book_name": "检查"})["book_id"]
    volume = author.ok("/volume/addVolume", {"book_id": book, "volume_name": "第一卷"})["volume_id"]
    chapter = author.ok("/newchapter/createChapter",
                        {"book_id": book, "volume_id": volume, "chapter_name": "第一章"})["chapter_id"]
    return book, volume, chapter


class SlowClients(ServiceCase):
    settings = "requestDeadlineMs=1500\n"

    def test_slow_header_connections_hold_nobody_up(self):
        slow = []
        for _ in range(8):
            s = socket.create_connection(("127.0.0.1", self.service.port))
            s.sendall(b"P")
            slow.append(s)
        try:
            status, answer = self.service.call("/synchronization/synData", method="GET")
            # Served while every slow connection still waits for its header
            # deadline: none of them has had its answer yet.
            for s in slow:
                s.setblocking(False)
                try:
                    early = s.recv(1)
                except BlockingIOError:
                    early = None
                s.setblocking(True)
                self.assertFalse(early, "a slow connection met its deadline before the request was served")
            self.assertEqual(status, 200)
            self.assertEqual(answer["code"], 200)
            # A header sent a byte at a time still meets the deadline.
            for s in slow:
                s.settimeout(5)
            for _ in range(3):
                time.sleep(0.6)
                for s in slow:
                    try:
                        s.sendall(b"O")
                    except OSError:
                        pass
            answer = slow[0].recv(4096)
            self.assertTrue(answer.startswith(b"HTTP/1.1 408"), answer)
            self.assertIn(b'"code":400', answer)
        finally:
            for s in slow:
                s.close()

    def test_connections_per_address_are_capped(self):
        held = [socket.create_connection(("127.0.0.1", self.service.port)) for _ in range(40)]
        try:
            refused = 0
            for s in held:
                s.settimeout(0.3)
                try:
                    if s.recv(4096).startswith(b"HTTP/1.1 503"):
                        refused += 1
                except socket.timeout:
                    pass
            self.assertEqual(refused, 40 - 32)
        finally:
            for s in held:
                s.close()
        status, answer = self.service.call("/synchronization/synData", method="GET")
        self.assertEqual(answer["code"], 200)


class Limits(ServiceCase):
    def setUp(self):
        if not hasattr(type(self), "author"):
            type(self).author = Author(self.service, "13800000001")
            type(self).ids = book_with_chapter(type(self).author)

    def raw_post(self, head, chunks):
        s = socket.create_connection(("127.0.0.1", self.service.port), timeout=20)
        try:
            s.sendall(head)
            try:
                for chunk in chunks:
                    s.sendall(chunk)
            except OSError:
                pass   # the service stopped reading: its answer is waiting
            data = b""
            while True:
                try:
                    part = s.recv(65536)
                except OSError:
                    break
                if not part:
                    break
                data += part
            return data
        finally:
            s.close()

    def test_a_chunked_body_over_the_limit_is_refused_and_nothing_stored(self):
        book, _, chapter = self.ids
        form = "book_id=%d&chapter_id=%d&unique_code=%s&content=" % (book, chapter, self.author.code)
        head = ("POST /chapter/newEditChapter HTTP/1.1\r\nHost: 127.0.0.1\r\ntoken: %s\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"
                % self.author.token).encode()
        piece = b"a" * (1024 * 1024)

        def chunks():
            yield b"%x\r\n%s\r\n" % (len(form), form.encode())
            for _ in range(25):
                yield b"%x\r\n%s\r\n" % (len(piece), piece)
            yield b"0\r\n\r\n"

        answer = self.raw_post(head, chunks())
        self.assertTrue(answer.startswith(b"HTTP/1.1 413"), answer[:200])
        self.assertEqual(json.loads(answer.split(b"\r\n\r\n", 1)[1])["code"], 400)
        content = self.author.ok("/chapter/chapter", {"book_id": book, "chapter_id": chapter})
        self.assertNotIn("aaaa", json.dumps(content))

    def test_an_over_long_address_is_refused_with_the_envelope(self):
        conn = self.service.connection()
        conn.request("GET", "/author/info?x=" + "a" * 20000)
        reply = conn.getresponse()
        self.assertEqual(reply.status, 414)
        self.assertEqual(json.loads(reply.read())["code"], 400)
        conn.close()


TEXTS = [
    ("nul", "前\x00后"),
    ("bom", "\ufeff开头的字节序标记"),
    ("fffe", "非字符\ufffe在中间"),
    ("ffff", "\uffff"),
    ("equals", "x=y&z==w"),
    ("quotes", "他说：\"你好\"，'再见' “引号” ‘单引号’ \\ 反斜杠"),
    ("surrogates", "𠀀𝄞😀"),
    ("big", "天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。\n" * (1024 * 1024 // 60)),
]


class TextTable(ServiceCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.author = Author(cls.service, "13800000002")
        cls.ids = book_with_chapter(cls.author)

    def test_chapter_texts_round_trip_byte_for_byte(self):
        book, _, chapter = self.ids
        for name, text in TEXTS:
            with self.subTest(text=name):
                self.author.ok("/chapter/newEditChapter",
                               {"book_id": book, "chapter_id": chapter, "content": text})
                content = self.author.ok("/chapter/chapter", {"book_id": book, "chapter_id": chapter})
                self.assertEqual(content["content"].encode("utf-8"), text.encode("utf-8"))

    def test_names_and_notes_round_trip_byte_for_byte(self):
        book, _, _ = self.ids
        for name, text in TEXTS:
            if name == "big":
                continue
            with self.subTest(text=name):
                title = "书" + text
                self.author.ok("/books/editBook", {"book_id": book, "book_name": title})
                info = self.author.ok("/books/bookinfo", {"book_id": book})
                self.assertEqual(info["book_name"].encode("utf-8"), title.encode("utf-8"))
                memo = self.author.ok("/memo/addMemo", {"content": text, "color": "#ff0000"})
                detail = self.author.ok("/memo/memoDetail", {"memo_id": memo["memo_id"]})
                self.assertEqual(detail["content"].encode("utf-8"), text.encode("utf-8"))

    def test_a_raw_equals_sign_keeps_the_whole_value(self):
        book, _, chapter = self.ids
        status, answer = self.service.call(
            "/chapter/newEditChapter", None, self.author.token, None)
        body = "book_id=%d&chapter_id=%d&unique_code=%s&content=x=y" % (book, chapter, self.author.code)
        conn = self.service.connection()
        conn.request("POST", "/chapter/newEditChapter", body=body,
                     headers={"Content-Type": "application/x-www-form-urlencoded", "token": self.author.token})
        self.assertEqual(json.loads(conn.getresponse().read())["code"], 200)
        conn.close()
        content = self.author.ok("/chapter/chapter", {"book_id": book, "chapter_id": chapter})
        self.assertEqual(content["content"], "x=y")


class Statistics(ServiceCase):
    def test_uploads_add_up_and_fields_left_out_keep_their_value(self):
        author = Author(self.service, "13800000003")
        day = time.strftime("%Y-%m-%d")
        author.ok("/authorcount/saveData", {"date": day, "pc_word": 300, "write_time": 60, "speed": 20,
                                            "all_word": 1000, "netIncrease": 280})
        author.ok("/authorcount/saveData", {"date": day, "pc_word": 100, "write_time": 30, "speed": 10,
                                            "all_word": 1100, "netIncrease": 90})
        author.ok("/authorcount/saveData", {"date": day, "all_word": 1150})
        week = author.ok("/authorcount/userData", {"channel": 1}, method="GET")
        self.assertEqual(week["timeData"][-1], day)
        self.assertEqual(week["wordData"][-1], 400)
        self.assertEqual(week["writeTimeData"][-1], 90)
        self.assertEqual(week["increaseData"][-1], 370)
        self.assertEqual(week["speedData"][-1], 20)
        self.assertEqual(week["historyData"]["sum_word"], 400)


class Categories(ServiceCase):
    def test_an_edit_with_each_category_level_is_accepted(self):
        author = Author(self.service, "13800000004")
        book = author.ok("/newbooks/addBook", {"book_name": "分类"})["book_id"]
        tree = self.service.call("/books/getCate", method="GET")[1]["content"]
        top = tree["male"][0]
        sub = top["children"][0]
        for channel, cate, first in ((1, 1, 1), (1, top["cate_id"], top["cate_id"]),
                                     (1, sub["cate_id"], top["cate_id"]), (2, 2, 2)):
            with self.subTest(cate=cate):
                author.ok("/books/editBook", {"book_id": book, "cate_id": cate, "channel_type": channel})
                info = author.ok("/books/bookinfo", {"book_id": book})
                self.assertEqual(info["cate_id"], cate)
                self.assertEqual(info["first_cate_id"], first)
        self.assertNotEqual(author.call("/books/editBook", {"book_id": book, "cate_id": 999999})["code"], 200)


class QueuedOrderChange(ServiceCase):
    def test_the_moves_of_an_old_queued_order_change_are_accepted(self):
        author = Author(self.service, "13800000005")
        book, volume, first = book_with_chapter(author)
        second = author.ok("/newchapter/createChapter",
                           {"book_id": book, "volume_id": volume, "chapter_name": "第二章"})["chapter_id"]
        # As the program replays it: the move list of the queued job, unchanged.
        for move in ({"from_chapter_id": second, "to_chapter_id": first, "to_volume_id": volume,
                      "direction": 1, "update_time": 1700000000},
                     {"from_chapter_id": first, "to_chapter_id": second, "direction": 1}):
            with self.subTest(move=move):
                author.ok("/chapter/appMoveChapter", {"book_id": book, "update_time": 1700000000,
                                                      "move_order": json.dumps([move], separators=(",", ":"))})
                menu = author.ok("/chapter/chapterMenu", {"book_id": book}, method="GET")["menu"]
                self.assertEqual([m["chapter_id"] for m in menu][:2], [move["from_chapter_id"], move["to_chapter_id"]])


class Accounts(ServiceCase):
    def test_the_sixth_try_is_refused_even_with_the_right_code(self):
        phone = "13900000001"
        right, _ = self.service.send_code(phone)
        wrong = "000000" if right != "000000" else "111111"
        for _ in range(5):
            _, answer = self.service.call("/author/register",
                                          {"phone": phone, "code": wrong, "password": digest("pw")})
            self.assertEqual(answer["code"], 400)
        _, answer = self.service.call("/author/register",
                                      {"phone": phone, "code": right, "password": digest("pw")})
        self.assertEqual(answer["code"], 400)

    def test_codes_per_phone_and_hour_are_limited(self):
        phone = "13900000002"
        answers = [self.service.call("/author/sendCode", {"phone": phone})[1]["code"] for _ in range(6)]
        self.assertEqual(answers, [200] * 5 + [400])
        self.assertEqual(self.service.call("/author/sendCode", {"phone": "13900000003"})[1]["code"], 200)

    def test_a_password_reset_ends_the_other_sessions(self):
        author = Author(self.service, "13900000004")
        self.assertEqual(author.call("/author/info", method="GET")["code"], 200)
        code, _ = self.service.send_code(author.phone)
        _, answer = self.service.call("/author/editPass", {"phone": author.phone,
                                                            "code": code,
                                                            "password": digest("new-secret")})
        self.assertEqual(answer["code"], 200)
        self.assertEqual(author.call("/author/info", method="GET")["code"], 300)
        author.sign_in("new-secret")
        self.assertEqual(author.call("/author/info", method="GET")["code"], 200)


class PagesAndBanners(ServiceCase):
    def test_banners_and_their_links_and_the_agreement_page_are_served(self):
        answer = self.service.call("/author/bannerList", method="GET")[1]
        banners = answer["content"]["bannerList"]
        self.assertGreaterEqual(len(banners), 2)
        for banner in banners + [{"link_url": "http://127.0.0.1:%d/m/agreement" % self.service.port}]:
            for key in ("pic_url", "link_url"):
                if key not in banner:
                    continue
                address = urllib.parse.urlparse(banner[key])
                self.assertEqual(address.port, self.service.port)
                conn = self.service.connection()
                conn.request("GET", address.path)
                reply = conn.getresponse()
                data = reply.read()
                conn.close()
                self.assertEqual(reply.status, 200, banner[key])
                if key == "pic_url":
                    self.assertTrue(data.startswith(b"\x89PNG"))
                else:
                    self.assertIn("<html", data.decode("utf-8").lower())


def raw_exchange(port, data, timeout=20):
    """Sends raw bytes while reading, and returns all that comes back until
    the service closes."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    parts = []

    def read():
        while True:
            try:
                part = s.recv(65536)
            except OSError:
                break
            if not part:
                break
            parts.append(part)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    try:
        try:
            s.sendall(data)
        except OSError:
            pass   # the service stopped reading: its answer is waiting
        reader.join(timeout + 10)
        return b"".join(parts)
    finally:
        s.close()


def status_of(answer):
    if not answer:
        return "close"
    return int(answer.split(b" ", 2)[1])


class Framing(ServiceCase):
    """Requests another reader could frame otherwise are refused, never guessed at."""
    settings = "requestDeadlineMs=3000\n"

    def test_shapes_are_answered_as_the_rules_say(self):
        port = self.service.port
        own = "127.0.0.1:%d" % port
        shapes = [
            ("plain page", b"GET /m/agreement HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 200),
            ("blank before the colon",
             b"POST /authorcount/pvUv HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length : 6\r\n\r\ntype=1", 400),
            ("folded header line",
             b"GET /m/agreement HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: a\r\n Transfer-Encoding: chunked\r\n\r\n", 400),
            ("tab-folded header line",
             b"GET /m/agreement HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Note: a\r\n\tb\r\nConnection: close\r\n\r\n", 400),
            ("NUL in the path", b"GET /m/agreement%00junk HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 400),
            ("line feed in the path", b"GET /m/agreement%0A HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 400),
            ("bare line feed ends a line", b"GET /m/agreement HTTP/1.1\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 400),
            ("absolute form naming another host",
             b"GET http://elsewhere.example/m/agreement HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 400),
            ("absolute form naming this service",
             b"GET http://" + own.encode() + b"/m/agreement HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", 200),
            ("two lengths", b"POST /authorcount/pvUv HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 6\r\n"
                            b"Content-Length: 7\r\n\r\ntype=1", 400),
            ("chunked with a length", b"POST /authorcount/pvUv HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 6\r\n"
                                      b"Transfer-Encoding: chunked\r\n\r\n6\r\ntype=1\r\n0\r\n\r\n", 400),
            ("trailers past the head limit",
             b"POST /authorcount/pvUv HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n6\r\ntype=1\r\n0\r\n"
             + b"X-Pad: yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\r\n" * 600 + b"\r\n", 431),
        ]
        for name, request, expected in shapes:
            with self.subTest(shape=name):
                answer = raw_exchange(port, request)
                self.assertEqual(status_of(answer), expected, answer[:300])
                if expected != 200:
                    self.assertEqual(json.loads(answer.split(b"\r\n\r\n", 1)[1])["code"], 400)

    def test_a_head_is_answered_without_a_body_on_a_kept_connection(self):
        answer = raw_exchange(self.service.port,
                              b"HEAD /m/agreement HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                              b"GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        head, rest = answer.split(b"\r\n\r\n", 1)
        self.assertTrue(head.startswith(b"HTTP/1.1 200"), head)
        self.assertNotIn(b"Content-Length: 0\r", head + b"\r")
        # The next answer follows the head at once: no body came in between.
        self.assertTrue(rest.startswith(b"HTTP/1.1 200"), rest[:200])


class Installer(ServiceCase):
    settings = "requestDeadlineMs=3000\n[update]\nfile=setup.bin\n"
    size = 48 * 1024 * 1024

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        with open(os.path.join(cls.service.folder, "setup.bin"), "wb") as f:
            f.truncate(cls.size)

    def test_only_the_exact_name_is_served_and_whole(self):
        port = self.service.port
        for name, target, expected in (
                ("exact", b"/update/setup.bin", 200),
                ("NUL and a suffix", b"/update/setup.bin%00.txt", 400),
                ("other name", b"/update/setup.txt", 200)):   # an API path: the envelope's refusal
            with self.subTest(target=name):
                answer = raw_exchange(port, b"GET " + target + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                self.assertEqual(status_of(answer), expected, answer[:200])
                if name == "exact":
                    self.assertEqual(len(answer.split(b"\r\n\r\n", 1)[1]), self.size)
                else:
                    self.assertIn(b'"code":', answer)


def rss_bytes(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


class Prober:
    """Another author's client, asking again and again while a shape runs:
    its worst wait, and the service's largest resident size meanwhile."""

    def __init__(self, service):
        self.service = service
        self.worst = 0.0
        self.answers = 0
        self.failures = []
        self.peak_rss = rss_bytes(service.process.pid)
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        conn = self.service.connection(timeout=30)
        while not self.stop.is_set():
            started = time.monotonic()
            try:
                conn.request("GET", "/probe")
                reply = conn.getresponse()
                reply.read()
                if reply.status != 200:
                    self.failures.append(reply.status)
            except (OSError, http.client.HTTPException) as error:
                self.failures.append(repr(error))
                conn.close()
                conn = self.service.connection(timeout=30)
            self.worst = max(self.worst, time.monotonic() - started)
            self.answers += 1
            self.peak_rss = max(self.peak_rss, rss_bytes(self.service.process.pid))
            time.sleep(0.005)
        conn.close()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(60)


# The worst wait another client may see while one client abuses the
# service: far above a served request's time even on a loaded machine, far
# below the seconds a stalled event loop costs. The one wall-clock bound in
# the tests, kept on purpose: a client starving the others shows only as
# time.
WORST_WAIT = 1.5
RSS_BOUND = 100 * 1024 * 1024


def chunked_post(path, pieces, tail=b"0\r\n\r\n"):
    head = ("POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" % path).encode()
    return head + pieces + tail


class OneAbusiveClient(ServiceCase):
    """One client sends a shape; another keeps being served and the service stays small."""
    settings = "requestDeadlineMs=5000\n"

    def unread_pipeline(self, target, count, seconds):
        """Pipelined requests whose answers are never read, for a while."""
        request = ("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % target).encode()
        s = socket.create_connection(("127.0.0.1", self.service.port))
        s.setblocking(False)
        data = request * count
        sent = 0
        deadline = time.monotonic() + seconds
        try:
            while time.monotonic() < deadline and sent < len(data):
                try:
                    sent += s.send(data[sent:sent + 65536])
                except BlockingIOError:
                    time.sleep(0.01)
                except OSError:
                    break
            while time.monotonic() < deadline:
                time.sleep(0.05)
            s.setblocking(True)
            s.settimeout(10)
            return s.recv(64)
        except OSError:
            return b""
        finally:
            s.close()

    def test_one_client_neither_stalls_the_others_nor_grows_the_service(self):
        port = self.service.port
        setup_name = "setup.bin"
        with open(os.path.join(self.service.folder, "service.ini"), "a") as f:
            f.write("[update]\nfile=%s\n" % setup_name)
        with open(os.path.join(self.service.folder, setup_name), "wb") as f:
            f.truncate(32 * 1024 * 1024)
        pipelined = b"GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" * 100000
        shapes = [
            ("600,000 one-byte chunks",
             # A path that may carry a chapter's text: the chunks are read to the end.
             lambda: raw_exchange(port, chunked_post("/chapter/newEditChapter", b"1\r\na\r\n" * 600000)), 200),
            ("a million trailer lines",
             lambda: raw_exchange(port, chunked_post("/authorcount/pvUv", b"1\r\na\r\n",
                                                     b"0\r\n" + b"X: y\r\n" * 1000000 + b"\r\n")), 431),
            ("100,000 pipelined requests",
             lambda: raw_exchange(port, pipelined + b"GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"),
             200),
            ("pipelined banners never read",
             lambda: self.unread_pipeline("/pages/banner1.png", 200000, 3), 200),
            ("installers never read",
             lambda: self.unread_pipeline("/update/" + setup_name, 40, 3), 200),
        ]
        for name, shape, expected in shapes:
            with self.subTest(shape=name):
                with Prober(self.service) as prober:
                    answer = shape()
                self.assertEqual(status_of(answer), expected, answer[:200])
                self.assertEqual(prober.failures, [])
                self.assertGreater(prober.answers, 0)
                self.assertLess(prober.worst, WORST_WAIT, "the other client waited %.2f s" % prober.worst)
                self.assertLess(prober.peak_rss, RSS_BOUND, "the service grew to %d MB" % (prober.peak_rss >> 20))


class SharedAddress(ServiceCase):
    settings = "requestDeadlineMs=5000\n"

    def test_slow_local_connections_do_not_lock_the_program_out(self):
        author = Author(self.service, "13800000011")
        slow = []
        for _ in range(32):
            s = socket.create_connection(("127.0.0.1", self.service.port))
            s.sendall(b"P")
            slow.append(s)
        try:
            answers = [author.call("/author/info", method="GET")["code"] for _ in range(10)]
            answers += [author.call("/authorcount/saveData", {"pc_word": 1})["code"] for _ in range(10)]
            self.assertEqual(answers, [200] * 20)
        finally:
            for s in slow:
                s.close()


class NoteCounts(ServiceCase):
    def test_the_days_note_and_outline_uploads_add_up(self):
        author = Author(self.service, "13800000012")
        day = time.strftime("%Y-%m-%d")
        for outline, memo in ((30, 12), (5, 0), (7, 3)):
            author.ok("/authorcount/memoCount", {"date": day, "outline_word_num": outline, "memo_word_num": memo})
        author.ok("/authorcount/memoCount", {"date": day, "memo_word_num": 4})
        store = sqlite3.connect("file:%s?mode=ro" % os.path.join(self.service.folder, "service.db"), uri=True)
        try:
            row = store.execute("SELECT outline_word_num, memo_word_num FROM statistics"
                                " WHERE author_id = ? AND date = ?", (author.uid, day)).fetchone()
        finally:
            store.close()
        self.assertEqual(row, (42, 19))


class WeChatPage(ServiceCase):
    """The confirmation page stands in for the phone's scan: only the phone's
    owner confirms, only with the page's own form."""

    def new_code(self):
        nonce = hashlib.md5(os.urandom(16)).hexdigest()
        self.assertEqual(self.service.call("/author/wxCodeLogin", {"nonce_str": nonce}, method="GET")[1]["code"], 200)
        return nonce

    def poll(self, nonce):
        return self.service.call("/author/pollingWx", {"nonce_str": nonce}, method="GET")[1]["content"]

    def page(self, nonce, method="GET", form=None):
        conn = self.service.connection()
        try:
            if method == "GET":
                conn.request("GET", "/wx/confirm?" + urllib.parse.urlencode(dict(form or {}, nonce=nonce)))
            else:
                conn.request("POST", "/wx/confirm", body=urllib.parse.urlencode(dict(form or {}, nonce=nonce)),
                             headers={"Content-Type": "application/x-www-form-urlencoded"})
            return conn.getresponse().read().decode("utf-8")
        finally:
            conn.close()

    def token_of(self, nonce):
        found = re.search(r'name="page_token" value="([^"]+)"', self.page(nonce))
        self.assertIsNotNone(found)
        return found.group(1)

    def test_only_the_phone_owner_signs_in_and_only_by_the_pages_form(self):
        victim = Author(self.service, "13800000021", password="owner-secret")
        # Wrong passwords pause the account they are given for: they go to
        # accounts of their own, so that the victim's right one still counts.
        guessed_once = Author(self.service, "13800000022")
        guessed_five = Author(self.service, "13800000023")
        outsider_phone = "13800000029"
        cases = [
            # (name, the steps taken on the page, expected poll status, expected uid or None)
            ("GET with as=phone changes nothing", [("GET", {"as": "phone", "phone": victim.phone})], 0, None),
            ("POST without the page token", [("POST", {"as": "phone", "phone": victim.phone})], 0, None),
            ("POST with another page's token",
             [("POST", {"as": "phone", "phone": victim.phone, "page_token": "0" * 32})], 0, None),
            ("no proof", [("POST+", {"as": "phone", "phone": victim.phone})], 0, None),
            ("a wrong password", [("POST+", {"as": "phone", "phone": guessed_once.phone, "password": "guess"})],
             0, None),
            ("five wrong passwords void the code",
             [("POST+", {"as": "phone", "phone": guessed_five.phone, "password": "guess%d" % i}) for i in range(5)],
             2, None),
            ("a wrong SMS code", [("POST+", {"as": "phone", "phone": victim.phone, "code": "1"})], 0, None),
            ("the account's password", [("POST+", {"as": "phone", "phone": victim.phone,
                                                   "password": "owner-secret"})], 1, victim.uid),
            ("an SMS code sent to the phone",
             [("SMS", victim.phone), ("POST+", {"as": "phone", "phone": victim.phone, "code": None})], 1, victim.uid),
            ("a new user through GET", [("GET", {"as": "new"})], 0, None),
            ("a new user without a code", [("POST+", {"as": "new", "phone": outsider_phone})], 0, None),
            ("a new user for a registered phone",
             [("SMS", victim.phone), ("POST+", {"as": "new", "phone": victim.phone, "code": None})], 0, None),
            ("a new user with an SMS code",
             [("SMS", outsider_phone), ("POST+", {"as": "new", "phone": outsider_phone, "code": None})], 1, "new"),
        ]
        for name, steps, status, uid in cases:
            with self.subTest(case=name):
                nonce = self.new_code()
                code = None
                for method, form in steps:
                    if method == "SMS":
                        token = self.token_of(nonce)
                        seen = len(self.service.lines)
                        self.page(nonce, "POST", {"step": "sms", "phone": form, "page_token": token})
                        deadline = time.time() + 5
                        while code is None and time.time() < deadline:
                            for line in self.service.lines[seen:]:
                                found = re.search(r"SMS code for %s: (\d+)" % form, line)
                                if found:
                                    code = found.group(1)
                            time.sleep(0.01)
                        self.assertIsNotNone(code)
                        continue
                    form = dict(form)
                    if "code" in form and form["code"] is None:
                        form["code"] = code
                    if method == "POST+":
                        form["page_token"] = self.token_of(nonce) if self.poll_waiting(nonce) else "gone"
                    self.page(nonce, "GET" if method == "GET" else "POST", form)
                answer = self.poll(nonce)
                self.assertEqual(answer["status"], status, answer)
                if uid == "new":
                    self.assertNotIn(answer["uid"], (victim.uid, 0))
                    self.assertEqual(answer["isBindPhone"], 2)
                elif uid is not None:
                    self.assertEqual(answer["uid"], uid)
                    info = self.service.call("/author/info", token=answer["token"], method="GET")[1]
                    self.assertEqual(info["code"], 200)
                else:
                    self.assertNotIn("token", answer)

    def poll_waiting(self, nonce):
        """Whether the code still waits, without taking its answer."""
        return "二维码已失效" not in self.page(nonce)


PAUSE = re.compile(r"密码错误次数过多，请(\d+)分钟后再试")


def wechat_new_user(service, phone):
    """A WeChat user without a phone, made through the confirmation page:
    the session of an account an attacker may hold."""
    nonce = hashlib.md5(os.urandom(16)).hexdigest()
    service.call("/author/wxCodeLogin", {"nonce_str": nonce}, method="GET")

    def page(form):
        conn = service.connection()
        try:
            conn.request("POST", "/wx/confirm", body=urllib.parse.urlencode(dict(form, nonce=nonce)),
                         headers={"Content-Type": "application/x-www-form-urlencoded"})
            return conn.getresponse().read().decode("utf-8")
        finally:
            conn.close()

    conn = service.connection()
    conn.request("GET", "/wx/confirm?" + urllib.parse.urlencode({"nonce": nonce}))
    token = re.search(r'name="page_token" value="([^"]+)"', conn.getresponse().read().decode("utf-8")).group(1)
    conn.close()
    seen = len(service.lines)
    page({"step": "sms", "phone": phone, "page_token": token})
    code = None
    deadline = time.time() + 5
    while code is None and time.time() < deadline:
        for line in service.lines[seen:]:
            found = re.search(r"SMS code for %s: (\d+)" % phone, line)
            if found:
                code = found.group(1)
        time.sleep(0.01)
    page({"as": "new", "phone": phone, "code": code, "page_token": token})
    _, answer = service.call("/author/pollingWx", {"nonce_str": nonce}, method="GET")
    user = Author.__new__(Author)
    user.service = service
    user.phone = phone
    user.uid = answer["content"]["uid"]
    user.token = answer["content"]["token"]
    user.code = session_code(user.uid, answer["server_time"])
    return user


class SmsCodeSweep(ServiceCase):
    """Binding a phone to a WeChat account takes the SMS code as every road
    does: five wrong codes void it, and codes to one phone are few an hour."""

    def test_a_sweep_through_bind_phone_never_finds_the_victims_code(self):
        victim = Author(self.service, "13700000001", password="victim-secret")
        attacker = wechat_new_user(self.service, "13700000009")
        conn = self.service.connection()
        bound = []
        tries = 0
        try:
            # Every code the phone may be sent in an hour, each swept with
            # 400 guesses that include the right code at the end.
            for _ in range(6):
                right, answer = self.service.send_code(victim.phone)
                if right is None:
                    self.assertEqual(answer["code"], 400)
                    continue
                guesses = ["%06d" % ((int(right) + k) % 1000000) for k in range(1, 400)] + [right]
                for guess in guesses:
                    tries += 1
                    _, answer = self.service.call("/author/wxBindPhone", {"phone": victim.phone, "code": guess},
                                                  attacker.token, attacker.code, connection=conn)
                    if answer["code"] == 200:
                        bound.append(guess)
                        break
        finally:
            conn.close()
        self.assertGreater(tries, 1000)
        self.assertEqual(bound, [], "the sweep found the victim's code")
        # The attacker's account is still its own, without the victim's phone.
        info = attacker.ok("/author/info", method="GET")
        self.assertFalse(info["isBindPhone"])
        self.assertEqual(victim.call("/author/info", method="GET")["code"], 200)

    def test_the_sixth_bind_try_is_refused_even_with_the_right_code(self):
        Author(self.service, "13700000002")
        attacker = wechat_new_user(self.service, "13700000008")
        right, _ = self.service.send_code("13700000002")
        wrong = "000000" if right != "000000" else "111111"
        answers = [attacker.call("/author/wxBindPhone", {"phone": "13700000002", "code": wrong})["code"]
                   for _ in range(5)]
        answers.append(attacker.call("/author/wxBindPhone", {"phone": "13700000002", "code": right})["code"])
        self.assertEqual(answers, [400] * 6)


class PasswordCase(ServiceCase):
    """Every road that checks a password counts wrong ones per account: after
    five, the account pauses, longer after each further wrong one. Each
    case has a service of its own: wrong passwords also count per address."""

    def guess_login(self, author, password):
        return self.service.call("/author/login", {"phone": author.phone, "password": digest(password)})[1]

    def guess_on_wechat_page(self, author, password):
        nonce = hashlib.md5(os.urandom(16)).hexdigest()
        self.service.call("/author/wxCodeLogin", {"nonce_str": nonce}, method="GET")
        conn = self.service.connection()
        conn.request("GET", "/wx/confirm?" + urllib.parse.urlencode({"nonce": nonce}))
        token = re.search(r'name="page_token" value="([^"]+)"', conn.getresponse().read().decode("utf-8")).group(1)
        conn.close()
        conn = self.service.connection()
        conn.request("POST", "/wx/confirm",
                     body=urllib.parse.urlencode({"nonce": nonce, "page_token": token, "as": "phone",
                                                  "phone": author.phone, "password": password}),
                     headers={"Content-Type": "application/x-www-form-urlencoded"})
        html = conn.getresponse().read().decode("utf-8")
        conn.close()
        paused = PAUSE.search(html)
        return {"code": 200 if "已确认登录" in html else 400, "msg": paused.group(0) if paused else html}

    def guess_old_password(self, author, password):
        return author.call("/author/setNewPwd", {"old_pwd": digest(password), "new_pwd": digest("another-one")})



class PasswordGuessing(PasswordCase):
    def test_each_road_pauses_the_account_after_five_wrong_passwords(self):
        roads = [
            ("/author/login", self.guess_login, "13600000001"),
            ("the WeChat page's password proof", self.guess_on_wechat_page, "13600000002"),
            ("/author/setNewPwd", self.guess_old_password, "13600000003"),
        ]
        for name, guess, phone in roads:
            with self.subTest(road=name):
                author = Author(self.service, phone, password="right-secret")
                answers = [guess(author, "guess-%d" % n) for n in range(12)]
                checked = [a for a in answers if not PAUSE.search(a["msg"])]
                self.assertLessEqual(len(checked), 4, answers)
                self.assertTrue(all(a["code"] != 200 for a in answers))
                self.assertEqual(len(answers) - len(checked), 8)
                # Paused: the right password is refused too, on every road,
                # with how long to wait.
                right = self.guess_login(author, "right-secret")
                self.assertEqual(right["code"], 400)
                minutes = int(PAUSE.search(right["msg"]).group(1))
                self.assertGreaterEqual(minutes, 1)



class PasswordPause(PasswordCase):
    def test_the_pause_grows_with_each_wrong_password_after_it(self):
        author = Author(self.service, "13600000004", password="right-secret")
        for n in range(5):
            answer = self.guess_login(author, "guess-%d" % n)
        first = int(PAUSE.search(answer["msg"]).group(1))
        store = sqlite3.connect(os.path.join(self.service.folder, "service.db"))
        try:
            # The pause runs out (as if its minutes had passed).
            store.execute("UPDATE password_tries SET paused_until = 0")
            store.commit()
        finally:
            store.close()
        second = int(PAUSE.search(self.guess_login(author, "guess-5")["msg"]).group(1))
        self.assertEqual((first, second), (1, 2))
        self.assertEqual(self.guess_login(author, "right-secret")["code"], 400)


class PasswordSpraying(ServiceCase):
    def test_wrong_passwords_from_one_address_over_many_accounts_pause_it(self):
        answers = [self.service.call("/author/login", {"phone": "135%08d" % n, "password": digest("guess")})[1]
                   for n in range(40)]
        checked = [a for a in answers if not PAUSE.search(a["msg"])]
        self.assertLessEqual(len(checked), 19)
        self.assertGreaterEqual(len(answers) - len(checked), 20)


def percentile(samples, share):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(len(ordered) * share))]


def login_flood(port, phone, password_digest, seconds, signed_in):
    """One client signing in again and again on a kept connection, in a
    process of its own (so that it shares no interpreter lock with the
    client whose waits are measured)."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    body = urllib.parse.urlencode({"phone": phone, "password": password_digest}).encode("ascii")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        conn.request("POST", "/author/login", body=body,
                     headers={"Content-Type": "application/x-www-form-urlencoded"})
        if json.loads(conn.getresponse().read())["code"] == 200:
            with signed_in.get_lock():
                signed_in.value += 1
    conn.close()


class LoginFlood(ServiceCase):
    """Sign-ins hash their passwords off the event loop: while four clients
    sign in as fast as they can, another is served as quickly as ever."""

    def test_others_keep_a_p99_under_50_ms_during_a_login_flood(self):
        author = Author(self.service, "13600000011", password="flood-secret")
        signed_in = multiprocessing.Value("i", 0)
        floods = [multiprocessing.Process(target=login_flood, daemon=True,
                                          args=(self.service.port, author.phone, digest("flood-secret"), 5,
                                                signed_in))
                  for _ in range(4)]
        for process in floods:
            process.start()
        waits = []
        conn = self.service.connection(timeout=30)
        try:
            time.sleep(0.5)
            deadline = time.monotonic() + 4
            while time.monotonic() < deadline:
                started = time.monotonic()
                _, answer = self.service.call("/author/info", token=author.token, method="GET", connection=conn)
                waits.append(time.monotonic() - started)
                self.assertEqual(answer["code"], 200)
                time.sleep(0.005)
        finally:
            conn.close()
            for process in floods:
                process.join(30)
        self.assertGreater(signed_in.value, 4, "the flood did not sign in")
        self.assertGreater(len(waits), 100)
        self.assertLess(percentile(waits, 0.99), 0.050,
                        "p99 %.1f ms over %d calls" % (percentile(waits, 0.99) * 1000, len(waits)))


class HashedCalls(ServiceCase):
    """A call waiting for its password hash keeps its connection's order,
    and a client that leaves meanwhile breaks nothing."""

    def login_request(self, phone, password, close=False):
        body = urllib.parse.urlencode({"phone": phone, "password": digest(password)})
        return ("POST /author/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n%s\r\n%s"
                % (len(body), "Connection: close\r\n" if close else "", body)).encode()

    def test_pipelined_sign_ins_are_answered_in_order(self):
        author = Author(self.service, "13600000021", password="order-secret")
        pipelined = (self.login_request(author.phone, "wrong-one") + self.login_request(author.phone, "order-secret")
                     + self.login_request(author.phone, "wrong-two", close=True))
        answer = raw_exchange(self.service.port, pipelined)
        codes = []
        rest = answer
        while rest:
            head, _, rest = rest.partition(b"\r\n\r\n")
            length = int(re.search(rb"Content-Length: (\d+)", head).group(1))
            codes.append(json.loads(rest[:length])["code"])
            rest = rest[length:]
        self.assertEqual(codes, [400, 200, 400], answer[:600])

    def test_clients_leaving_while_their_password_is_hashed_break_nothing(self):
        author = Author(self.service, "13600000022", password="leave-secret")
        for _ in range(20):
            s = socket.create_connection(("127.0.0.1", self.service.port))
            s.sendall(self.login_request(author.phone, "leave-secret"))
            s.close()
        self.assertEqual(author.call("/author/info", method="GET")["code"], 200)
        author.sign_in("leave-secret")
        self.assertEqual(author.call("/author/info", method="GET")["code"], 200)


class WritingPoints(ServiceCase):
    """The writing tick's points count as far as the day's uploaded typed
    words bear them out: one per 200 words, claimed before or after."""

    def test_points_follow_the_days_typed_words_and_nothing_more(self):
        day = time.strftime("%Y-%m-%d")
        cases = [
            # (name, steps: ("claim", n) or ("write", words), the score afterwards)
            ("a script claiming 1,000 points without writing", [("claim", 1000)], 0),
            ("400 typed words, then two points", [("write", 400), ("claim", 1), ("claim", 1)], 2),
            ("two points, then the 400 words they were earned by", [("claim", 1), ("claim", 1), ("write", 400)], 2),
            ("a third point for 400 words", [("write", 400), ("claim", 1), ("claim", 1), ("claim", 1)], 2),
            ("1,000 claimed, then 200 words written", [("claim", 1000), ("write", 200), ("claim", 1)], 1),
            ("199 words", [("write", 199), ("claim", 1)], 0),
        ]
        for number, (name, steps, score) in enumerate(cases):
            with self.subTest(case=name):
                author = Author(self.service, "134%08d" % number)
                for step, amount in steps:
                    if step == "claim":
                        answer = author.ok("/im/score", {"score": amount})
                    else:
                        answer = author.ok("/authorcount/saveData", {"date": day, "pc_word": amount,
                                                                     "write_time": 60, "all_word": amount})
                self.assertEqual(answer["score"], score)
                self.assertEqual(author.ok("/author/info", method="GET")["score"], score)


if __name__ == "__main__":
    SERVICE = sys.argv.pop(1)
    unittest.main(verbosity=2)
