#!/usr/bin/env python3
"""Checks from outside what the local writing service lets grow or reach:
its log under steady saves, kept connections held idle by another local
process, bodies over their path's limit and the largest legal one (with
the order of the saves behind it), the modes of its data folder, the rows
public calls leave behind, requests and hub handshakes naming a foreign
host. Standard library only; loopback only; every loop is bounded in count
and time.
Usage: check_service_resources.py SERVICE_BINARY
(INKFARN_CHECK_WAL_SECONDS sets the steady-save run; a minute by hand,
shorter under CTest. INKFARN_CHECK_BODY_RUNS sets how often each large body
is sent, 3 by default.)
"""
import base64
import hashlib
import json
import os
import re
import socket
import sqlite3
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_service_abuse as abuse  # noqa: E402
from check_service_abuse import (Author, Prober, Service, ServiceCase, book_with_chapter,  # noqa: E402
                                 raw_exchange, rss_bytes, status_of)

MB = 1024 * 1024
# Another client's worst wait while a body is refused, and while the
# largest legal body is taken apart and stored: far above a served
# request's time on a loaded machine, far below a stalled loop's.
# What a shape may add to the machine's own worst wait. The aim, 0.1 s,
# is the default; CTest, on machines shared with other builds, allows more
# (INKFARN_CHECK_REFUSAL_WAIT).
REFUSAL_WORST_WAIT = float(os.environ.get("INKFARN_CHECK_REFUSAL_WAIT", "0.1"))
RSS_BOUND = 100 * MB
# Runs of each large body: the worst wait over them is what counts.
BODY_RUNS = int(os.environ.get("INKFARN_CHECK_BODY_RUNS", "3"))


def wait_until(predicate, seconds, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


def nonce(number):
    return hashlib.md5(b"nonce %d" % number).hexdigest()


def head_only(port, head, timeout=10):
    """Sends a request's head and none of its body; returns the answer the
    service gives without waiting for the body."""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    try:
        s.sendall(head)
        data = b""
        while b"\r\n\r\n" not in data:
            part = s.recv(65536)
            if not part:
                break
            data += part
        return data
    except socket.timeout:
        return b""
    finally:
        s.close()


class HostNames(ServiceCase):
    """A web page whose name was pointed at 127.0.0.1 must not reach the service."""
    settings = "hostNames=writer.test\n"

    def test_only_the_services_own_names_are_served(self):
        port = self.service.port
        cases = [
            ("address and port", "127.0.0.1:%d" % port, 200),
            ("localhost and port", "localhost:%d" % port, 200),
            ("localhost in capitals", "LOCALHOST:%d" % port, 200),
            ("localhost without a port", "localhost", 200),
            ("IPv6 loopback", "[::1]:%d" % port, 200),
            ("a name from the settings", "writer.test:%d" % port, 200),
            ("a foreign name", "attacker.example:%d" % port, 421),
            ("a foreign name without a port", "attacker.example", 421),
            ("our address inside a foreign name", "127.0.0.1.attacker.example:%d" % port, 421),
            ("a port that is no number", "localhost:80x", 421),
            ("an empty name", "", 421),
        ]
        for name, host, expected in cases:
            for target in ("/m/agreement", "/author/bannerList"):
                with self.subTest(case=name, target=target):
                    answer = raw_exchange(port, ("GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n"
                                                 % (target, host)).encode())
                    self.assertEqual(status_of(answer), expected, answer[:200])
                    if expected != 200:
                        self.assertEqual(json.loads(answer.split(b"\r\n\r\n", 1)[1])["code"], 400)
        with self.subTest(case="no Host in HTTP/1.0"):
            self.assertEqual(status_of(raw_exchange(port, b"GET /probe HTTP/1.0\r\n\r\n")), 200)
        with self.subTest(case="a foreign name refused before its body is read"):
            answer = head_only(port, ("POST /author/login HTTP/1.1\r\nHost: attacker.example\r\n"
                                      "Content-Length: 100\r\n\r\n").encode())
            self.assertEqual(status_of(answer), 421, answer[:200])


def websocket_frame(text):
    """One masked text frame, as a client sends it."""
    payload = text.encode()
    mask = os.urandom(4)
    head = bytes([0x81])
    if len(payload) < 126:
        head += bytes([0x80 | len(payload)])
    else:
        head += bytes([0x80 | 126]) + len(payload).to_bytes(2, "big")
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def hub_exchange(port, host, origin):
    """A WebSocket handshake with the hub naming host (and origin when given),
    then, once upgraded, a sign-in with a wrong signature. Returns the
    status of the handshake and the first frame's opcode and payload (None
    when nothing came)."""
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    try:
        head = ("GET / HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
                % (host, base64.b64encode(os.urandom(16)).decode()))
        if origin is not None:
            head += "Origin: %s\r\n" % origin
        s.sendall((head + "\r\n").encode())
        data = b""
        while b"\r\n\r\n" not in data:
            part = s.recv(65536)
            if not part:
                return status_of(data) if data else "close", None
            data += part
        answer, rest = data.split(b"\r\n\r\n", 1)
        status = status_of(answer)
        if status != 101:
            return status, None
        try:
            s.sendall(websocket_frame(json.dumps({"op": "login", "seq": 1, "uid": "1", "sig": "wrong"})))
        except OSError:
            pass
        while len(rest) < 2 or len(rest) < 2 + (rest[1] & 0x7F):
            try:
                part = s.recv(65536)
            except OSError:
                part = b""
            if not part:
                return status, None
            rest += part
        return status, (rest[0] & 0x0F, rest[2:2 + (rest[1] & 0x7F)])
    except socket.timeout:
        return "timeout", None
    finally:
        s.close()


class HubHostNames(ServiceCase):
    """The messaging hub takes the same host names as the HTTP side: a web
    page whose name was pointed at 127.0.0.1 cannot open a WebSocket to it."""
    settings = "hostNames=writer.test\n"

    def test_only_handshakes_naming_the_services_own_names_are_taken(self):
        found = [re.search(r"messaging hub on 127\.0\.0\.1:(\d+)", line) for line in self.service.lines]
        ports = [int(match.group(1)) for match in found if match]
        self.assertTrue(ports, "the hub did not start")
        port = ports[0]
        own = "127.0.0.1:%d" % port
        served, refused, closed = "served", "refused", "closed"
        cases = [
            ("address and port, no origin", own, None, served),
            ("localhost", "localhost:%d" % port, None, served),
            ("a name from the settings", "writer.test", None, served),
            ("our own origin", own, "http://127.0.0.1:%d" % port, served),
            ("a foreign host", "attacker.example:%d" % port, None, closed),
            ("our address inside a foreign host", "127.0.0.1.attacker.example", None, closed),
            ("a foreign origin", own, "http://attacker.example:%d" % port, refused),
            ("our address inside a foreign origin", own, "http://127.0.0.1.attacker.example", refused),
            ("a null origin", own, "null", refused),
            ("foreign host and origin", "attacker.example", "http://attacker.example", refused),
        ]
        for name, host, origin, expected in cases:
            with self.subTest(case=name):
                status, frame = hub_exchange(port, host, origin)
                if expected == refused:
                    self.assertEqual(status, 403)
                    continue
                self.assertEqual(status, 101)
                self.assertIsNotNone(frame)
                opcode, payload = frame
                if expected == served:
                    # Its frames are read: the wrong signature is answered.
                    self.assertEqual(opcode, 1, payload)
                    self.assertEqual(json.loads(payload)["code"], 70001)
                else:
                    # Closed before any frame is read, as a policy violation.
                    self.assertEqual(opcode, 8, payload)
                    self.assertEqual(int.from_bytes(payload[:2], "big"), 1008)


class BodyLimits(ServiceCase):
    """Each path takes the body it can carry; one over is refused at once,
    and neither a refused nor the largest legal body holds the others up."""
    settings = "requestDeadlineMs=5000\n"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.author = Author(cls.service, "13800000101")
        cls.ids = book_with_chapter(cls.author)

    def session_head(self, path, length, content_type="application/x-www-form-urlencoded"):
        return ("POST %s?unique_code=%s HTTP/1.1\r\nHost: 127.0.0.1\r\ntoken: %s\r\nContent-Type: %s\r\n"
                "Content-Length: %d\r\n\r\n" % (path, self.author.code, self.author.token, content_type,
                                                length)).encode()

    def test_a_length_over_the_paths_limit_is_refused_before_the_body(self):
        cases = [
            ("public call", b"POST /author/login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                            b"Content-Length: %d\r\n\r\n" % (64 * 1024 + 1)),
            ("page form", b"POST /wx/confirm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          b"Content-Length: %d\r\n\r\n" % (64 * 1024 + 1)),
            ("unknown path", b"POST /no/such HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: %d\r\n\r\n" % MB),
            ("a signed-in call", self.session_head("/books/editBook", MB + 1)),
            ("a chapter's text", self.session_head("/chapter/newEditChapter", 8 * MB + 1)),
            ("a chapter's text, encoded path", self.session_head("/chapter/%6EewEditChapter", 8 * MB + 1)),
            ("the head picture", self.session_head("/author/uploadimg", 8 * MB + 1)),
        ]
        for name, head, in cases:
            with self.subTest(case=name):
                answer = head_only(self.service.port, head)
                self.assertEqual(status_of(answer), 413, answer[:200])

    def test_a_chunked_body_is_refused_once_it_passes_the_limit(self):
        head = (b"POST /authorcount/pvUv HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                b"Content-Type: application/x-www-form-urlencoded\r\n\r\n")
        s = socket.create_connection(("127.0.0.1", self.service.port), timeout=10)
        try:
            s.sendall(head + b"7\r\ntype=1&\r\n" + b"%x\r\n%s\r\n" % (40000, b"a" * 40000))
            s.sendall(b"%x\r\n%s\r\n" % (40000, b"a" * 40000))
            answer = s.recv(4096)   # nothing more is sent: the answer comes anyway
        finally:
            s.close()
        self.assertEqual(status_of(answer), 413, answer[:200])

    def probe_beside(self, action):
        """Another client's worst wait over a second with nothing else asked
        and over a second from the start of action (at least as long as it
        runs), and the service's peak size; the action's result."""
        with Prober(self.service) as quiet:
            time.sleep(1)
        with Prober(self.service) as busy:
            started = time.monotonic()
            result = action()
            time.sleep(max(0.0, 1 - (time.monotonic() - started)))
        self.assertEqual(busy.failures, [])
        return quiet.worst, busy.worst, busy.peak_rss, result

    def assert_worst_of_runs(self, name, runs):
        """runs: what probe_beside gave for each run. The worst wait beside
        the shape, over every run, may exceed the worst the machine alone
        cost over as many seconds by REFUSAL_WORST_WAIT at most; a single
        run is too much at the mercy of a loaded machine's scheduler."""
        quiet = max(run[0] for run in runs)
        busy = max(run[1] for run in runs)
        peak = max(run[2] for run in runs)
        sys.stderr.write("\n  %s: another client's worst wait over %d runs %.3f s (%s); %.3f s with nothing"
                         " else asked; the service's peak %d MB\n"
                         % (name, len(runs), busy, ", ".join("%.3f" % run[1] for run in runs), quiet, peak >> 20))
        self.assertLess(busy, quiet + REFUSAL_WORST_WAIT,
                        "the other client waited %.3f s (%.3f s with nothing else asked)" % (busy, quiet))
        self.assertLess(peak, RSS_BOUND, "the service grew to %d MB" % (peak >> 20))

    def test_large_bodies_neither_stall_the_others_nor_grow_the_service(self):
        # Each body is made and sent by a process of its own, so that the
        # prober here shares no interpreter lock with the sender.
        shapes = [
            ("an 18 MB JSON body",
             "body = json.dumps({'phone': '1' * (18 << 20)}).encode()\n"
             "head = b'POST /author/login HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nContent-Type: application/json\\r\\n'"),
            ("a 10 MB form of a million fields",
             "body = b'&'.join(b'f%d=1' % i for i in range(1000000))[:10 << 20]\n"
             "head = b'POST /authorcount/pvUv HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\n"
             "Content-Type: application/x-www-form-urlencoded\\r\\n'"),
            ("a signed-in form of too many fields",
             "body = b'&'.join(b'f%d=1' % i for i in range(30000))\n"
             "head = b'POST /books/editBook?unique_code=CODE HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\ntoken: TOKEN\\r\\n"
             "Content-Type: application/x-www-form-urlencoded\\r\\n'"),
        ]
        for name, make in shapes:
            with self.subTest(shape=name):
                program = ("import json, socket, sys, threading\n" + make + "\n"
                           "request = head + b'Content-Length: %d\\r\\nConnection: close\\r\\n\\r\\n' % len(body) + body\n"
                           "sys.stdin.readline()\n"
                           "s = socket.create_connection(('127.0.0.1', PORT), timeout=20)\n"
                           "parts = []\n"
                           "def read():\n"
                           "    while True:\n"
                           "        try:\n"
                           "            part = s.recv(65536)\n"
                           "        except OSError:\n"
                           "            break\n"
                           "        if not part:\n"
                           "            break\n"
                           "        parts.append(part)\n"
                           "reader = threading.Thread(target=read, daemon=True)\n"
                           "reader.start()\n"
                           "try:\n"
                           "    s.sendall(request)\n"
                           "except OSError:\n"
                           "    pass\n"
                           "reader.join(30)\n"
                           "sys.stdout.buffer.write(b''.join(parts))\n")
                program = (program.replace("PORT", str(self.service.port)).replace("CODE", self.author.code)
                           .replace("TOKEN", self.author.token))
                runs = []
                for _ in range(BODY_RUNS):
                    # The body is made before the seconds probed.
                    sender = subprocess.Popen([sys.executable, "-c", program], stdin=subprocess.PIPE,
                                              stdout=subprocess.PIPE)
                    run = self.probe_beside(lambda: sender.communicate(b"go\n", timeout=60)[0])
                    answer = run[3]
                    self.assertEqual(status_of(answer), 413, answer[:200])
                    self.assertEqual(json.loads(answer.split(b"\r\n\r\n", 1)[1])["code"], 400)
                    runs.append(run)
                self.assert_worst_of_runs(name, runs)

    def save_text(self, book, chapter, text, connection=None):
        body = ("book_id=%d&chapter_id=%d&content=%s" % (book, chapter, urllib.parse.quote(text))).encode()
        conn = connection or self.service.connection(timeout=60)
        conn.request("POST", "/chapter/newEditChapter?unique_code=" + self.author.code, body=body,
                     headers={"Content-Type": "application/x-www-form-urlencoded", "token": self.author.token})
        return conn

    def test_the_largest_legal_chapter_text_is_stored_whole_and_the_service_stays_small(self):
        book, _, chapter = self.ids
        line = "天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。\n"
        form_prefix = "book_id=%d&chapter_id=%d&content=" % (book, chapter)
        # Percent-encoded, each of these characters costs 9 bytes.
        count = (8 * MB - len(form_prefix) - 64) // len(urllib.parse.quote(line).encode())
        runs = []
        for run in range(BODY_RUNS):
            # A new text each run: each is stored as a new version.
            text = line * (count - run)
            self.assertLessEqual(len(form_prefix) + len(urllib.parse.quote(text)), 8 * MB)

            def store():
                conn = self.save_text(book, chapter, text)
                answer = json.loads(conn.getresponse().read())
                conn.close()
                return answer

            result = self.probe_beside(store)
            self.assertEqual(result[3]["code"], 200, result[3])
            content = self.author.ok("/chapter/chapter", {"book_id": book, "chapter_id": chapter})
            self.assertEqual(content["content"], text)
            runs.append(result)
        self.assert_worst_of_runs("the largest legal chapter text stored", runs)

    def service_has_read(self, conn):
        """Whether the service has taken every byte sent on conn off its
        socket (loopback: its side of the connection shows in /proc)."""
        client_port = conn.sock.getsockname()[1]
        with open("/proc/net/tcp") as table:
            for row in table.readlines()[1:]:
                fields = row.split()
                local, remote, queues = fields[1], fields[2], fields[4]
                if (int(local.split(":")[1], 16) == self.service.port
                        and int(remote.split(":")[1], 16) == client_port):
                    return int(queues.split(":")[1], 16) == 0
        return False

    def test_a_long_text_and_the_saves_after_it_are_stored_in_their_order(self):
        # The long text goes first; a short save of the same chapter on
        # another connection of the same author, sent once the long one has
        # arrived and while it is still being stored, must land after it.
        book, _, chapter = self.ids
        for round_ in range(3):
            long_text = "长" * (700 * 1024 + round_)
            short_text = "短稿 %d" % round_
            first = self.save_text(book, chapter, long_text)
            self.assertTrue(wait_until(lambda: self.service_has_read(first), 10, step=0.001))
            # A round trip through the loop: the long one's last bytes are parsed.
            probe = self.service.connection()
            probe.request("GET", "/probe")
            probe.getresponse().read()
            probe.close()
            second = self.save_text(book, chapter, short_text)
            answers = [json.loads(conn.getresponse().read()) for conn in (first, second)]
            first.close()
            second.close()
            self.assertEqual([answer["code"] for answer in answers], [200, 200], answers)
            self.assertLess(answers[0]["content"]["version"], answers[1]["content"]["version"], answers)
            content = self.author.ok("/chapter/chapter", {"book_id": book, "chapter_id": chapter})
            self.assertEqual(content["content"], short_text)


class DataFolderModes(unittest.TestCase):
    """The store holds every author's text, the log every SMS code."""

    def test_the_folder_and_everything_in_it_are_private(self):
        folder = tempfile.mkdtemp(prefix="inkfarn-check-")
        # A folder an older service left open to everyone.
        os.chmod(folder, 0o755)
        os.makedirs(os.path.join(folder, "logs"), mode=0o755)
        with open(os.path.join(folder, "logs", "service.log"), "w") as f:
            f.write("an older line\n")
        os.chmod(os.path.join(folder, "logs"), 0o755)
        os.chmod(os.path.join(folder, "logs", "service.log"), 0o644)
        old_mask = os.umask(0o022)
        try:
            service = Service(folder=folder)
        finally:
            os.umask(old_mask)
        try:
            Author(service, "13800000201")
            store_files = ["service.db", "service.db-wal", "service.db-shm"]
            self.assertTrue(all(os.path.exists(os.path.join(folder, name)) for name in store_files))
            entries = [folder]
            for root, folders, files in os.walk(folder):
                entries += [os.path.join(root, name) for name in folders + files]
            self.assertGreaterEqual(len(entries), 6)
            for path in entries:
                with self.subTest(path=os.path.relpath(path, folder)):
                    mode = stat.S_IMODE(os.lstat(path).st_mode)
                    self.assertEqual(mode, 0o700 if os.path.isdir(path) else 0o600, oct(mode))
        finally:
            service.stop()


class IdleConnections(ServiceCase):
    """Another local process holds 700 kept connections and keeps them
    alive, opening a new one for each the service closes."""
    settings = "requestDeadlineMs=5000\n"
    held_count = 700
    request = b"GET /probe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"

    def ask(self, s):
        """One request on a held connection; False when the service closed it."""
        try:
            s.sendall(self.request)
            return s.recv(4096).startswith(b"HTTP/1.1 200")
        except OSError:
            return False

    def open_one(self):
        try:
            s = socket.create_connection(("127.0.0.1", self.service.port), timeout=5)
        except OSError:
            return None
        if self.ask(s):
            return s
        s.close()
        return None

    def hold(self, held, first_round, stop):
        deadline = time.monotonic() + 60
        while not stop.is_set() and time.monotonic() < deadline:
            for i in range(self.held_count):
                if stop.is_set():
                    break
                if held[i] is None or not self.ask(held[i]):
                    if held[i] is not None:
                        held[i].close()
                    held[i] = self.open_one()
            first_round.set()
            stop.wait(0.5)

    def test_the_programs_calls_are_served_while_hundreds_are_held_idle(self):
        author = Author(self.service, "13800000301")
        held = [None] * self.held_count
        first_round, stop = threading.Event(), threading.Event()
        holder = threading.Thread(target=self.hold, args=(held, first_round, stop), daemon=True)
        holder.start()
        try:
            self.assertTrue(first_round.wait(60))
            self.assertGreater(sum(s is not None for s in held), 400)
            answers = []
            for i in range(20):
                started = time.monotonic()
                try:
                    if i % 2:
                        code = author.call("/author/info", method="GET")["code"]
                    else:
                        code = author.call("/authorcount/saveData", {"pc_word": 1})["code"]
                except (OSError, ValueError) as error:
                    code = repr(error)
                answers.append((code, time.monotonic() - started < 1.0))
            self.assertEqual(answers, [(200, True)] * 20)
        finally:
            stop.set()
            holder.join(30)
            for s in held:
                if s is not None:
                    s.close()


class LogSize(ServiceCase):
    """The store's write-ahead log under steady saves, and once they stop."""
    settings = "requestDeadlineMs=5000\n"
    # The saves go on at least this long, and until their texts alone (kept
    # as UTF-16) have gone through the log twice the bound over, so that the
    # bound is the log's doing; at most two minutes, whatever the machine.
    seconds = float(os.environ.get("INKFARN_CHECK_WAL_SECONDS", "60"))
    longest = 120.0
    savers = 4
    repeats = 3000
    bound = 64 * MB

    def wal_bytes(self):
        try:
            return os.path.getsize(os.path.join(self.service.folder, "service.db-wal"))
        except OSError:
            return 0

    def save_steadily(self, author, ids, stop, counts, index):
        book, _, chapter = ids
        conn = self.service.connection(timeout=30)
        n = 0
        try:
            while not stop.is_set():
                text = ("第%d次保存。" % n) + "落霞与孤鹜齐飞，秋水共长天一色。" * self.repeats
                body = urllib.parse.urlencode({"book_id": book, "chapter_id": chapter, "content": text,
                                               "unique_code": author.code})
                conn.request("POST", "/chapter/newEditChapter", body=body.encode(),
                             headers={"Content-Type": "application/x-www-form-urlencoded", "token": author.token})
                answer = json.loads(conn.getresponse().read())
                if answer["code"] != 200:
                    counts[index] = -1
                    return
                n += 1
                counts[index] = n
        finally:
            conn.close()

    def test_the_log_stays_bounded_and_shrinks_when_idle(self):
        authors = [Author(self.service, "1380000040%d" % i) for i in range(self.savers)]
        ids = [book_with_chapter(a) for a in authors]
        counts = [0] * self.savers
        stop = threading.Event()
        threads = [threading.Thread(target=self.save_steadily, args=(authors[i], ids[i], stop, counts, i),
                                    daemon=True) for i in range(self.savers)]
        started = time.monotonic()
        for t in threads:
            t.start()

        def written():
            return sum(max(0, c) for c in counts) * 16 * self.repeats * 2

        largest = 0
        while any(t.is_alive() for t in threads):
            largest = max(largest, self.wal_bytes())
            elapsed = time.monotonic() - started
            if (elapsed >= self.seconds and written() >= 2 * self.bound) or elapsed >= self.longest:
                stop.set()
            time.sleep(0.05)
        for t in threads:
            t.join()
        elapsed = time.monotonic() - started
        self.assertNotIn(-1, counts)
        saves = sum(counts)
        self.assertGreaterEqual(written(), 2 * self.bound, "only %d saves" % saves)
        self.assertLess(largest, self.bound, "the log reached %d MB after %d saves" % (largest >> 20, saves))
        idle_started = time.monotonic()
        self.assertTrue(wait_until(lambda: self.wal_bytes() < MB, 10),
                        "the log stayed at %d KB once idle" % (self.wal_bytes() >> 10))
        sys.stderr.write("\n  %d saves (%d MB of text) in %.0f s; the log's largest %.1f MB,"
                         " under 1 MB %.1f s after the last save\n"
                         % (saves, written() >> 20, elapsed, largest / MB, time.monotonic() - idle_started))


class PublicRows(ServiceCase):
    """Public calls flooded with fresh names leave a bounded number of rows."""
    settings = "qrCodesKept=200\nsmsCodesKept=200\nsmsSendsKept=300\npageIdsPerDay=100\n"
    flood = 1000

    def rows(self, table):
        store = sqlite3.connect("file:%s?mode=ro" % os.path.join(self.service.folder, "service.db"), uri=True,
                                timeout=10)
        try:
            return store.execute("SELECT COUNT(*) FROM %s" % table).fetchone()[0]
        finally:
            store.close()

    def test_a_flood_of_public_calls_leaves_bounded_tables(self):
        conn = self.service.connection()
        try:
            for i in range(self.flood):
                self.service.call("/author/wxCodeLogin", {"nonce_str": nonce(i)}, method="GET",
                                  connection=conn)
                self.service.call("/authorcount/pvUv", {"type": 1, "page_id": 100000 + i}, connection=conn)
                self.service.call("/author/sendCode", {"phone": "139%08d" % i}, connection=conn)
        finally:
            conn.close()
        caps = {"wx_codes": 200, "sms_codes": 200, "sms_sends": 300, "page_usage": 100}
        for table, cap in caps.items():
            with self.subTest(table=table):
                self.assertTrue(wait_until(lambda: self.rows(table) <= cap, 5),
                                "%s keeps %d rows" % (table, self.rows(table)))
        # The newest still work: a code asked for last is there.
        self.assertEqual(self.service.call("/author/pollingWx", {"nonce_str": nonce(self.flood - 1)},
                                           method="GET")[1]["content"]["status"], 0)


class QrCodeLife(ServiceCase):
    """A QR code nobody polls is gone once its life is over."""

    @classmethod
    def setUpClass(cls):
        cls.service = Service(extra_args=["--wx-qr-lifetime", "1"])

    def test_codes_past_their_life_are_dropped(self):
        for i in range(50):
            self.service.call("/author/wxCodeLogin", {"nonce_str": nonce(10 ** 6 + i)}, method="GET")
        store_path = os.path.join(self.service.folder, "service.db")

        def rows():
            store = sqlite3.connect("file:%s?mode=ro" % store_path, uri=True, timeout=10)
            try:
                return store.execute("SELECT COUNT(*) FROM wx_codes").fetchone()[0]
            finally:
                store.close()

        self.assertTrue(wait_until(lambda: rows() == 0, 6), "%d codes left" % rows())


if __name__ == "__main__":
    abuse.SERVICE = sys.argv.pop(1)
    unittest.main(verbosity=2)
