#!/usr/bin/env python3
"""The address books of a stored login: Velthar started against the tests' account server
pulls the personal book page by page at start, the core keeps its copy with the token's digest
only, and after a restart the books come from that copy before the server has answered anything
(its current-user answer is held back)."""

import hashlib
import json
import os
import subprocess
from pathlib import Path

from harness import run

# 20 pages in CI; VELTHAR_SCENARIO_AB_PEERS=50000 gives the full check (the core polls each
# page's answer every 100 ms, so that takes about a minute). The speed figure is
# address_book_bench's.
PEERS = int(os.environ.get("VELTHAR_SCENARIO_AB_PEERS", "2000"))
PULL_SECONDS = 30 + PEERS // 100 * 0.3
TOKEN = "scenario-token-3f9a"
LOG_RULES = {"QT_LOGGING_RULES": "velthar.http.debug=true"}


def routes(user_delay_ms):
    pages = lambda total, item: {"total": total, "item": item}
    return {"routes": [
        {"method": "POST", "path": "/api/currentUser",
         "answer": {"json": {"name": "ann"}, "delayMs": user_delay_ms}},
        {"method": "POST", "path": "/api/ab/personal", "answer": {"json": {"guid": "gp"}}},
        {"method": "POST", "path": "/api/ab/settings", "answer": {"json": {"max_peer_one_ab": 0}}},
        {"method": "POST", "path": "/api/ab/shared/profiles", "answer": {"status": 404}},
        {"method": "POST", "path": "/api/ab/peers",
         "pages": pages(PEERS, {"id": "p{n}", "hostname": "host-{n}", "platform": "Linux"})},
        {"method": "POST", "path": "/api/ab/tags/gp",
         "answer": {"json": [{"name": "work", "color": 4280391411}]}},
        {"method": "GET", "path": "/api/device-group/accessible",
         "pages": pages(2, {"name": "group {n}"})},
        {"method": "GET", "path": "/api/users", "pages": pages(2, {"name": "user{n}"})},
        {"method": "GET", "path": "/api/peers", "pages": pages(3, {"id": "d{n}"})},
    ]}


def start_server(s, label, user_delay_ms):
    """Starts fake_account_server beside Velthar; answers its URL and its request log."""
    scenario = s.output / f"{label}-server.json"
    scenario.write_text(json.dumps(routes(user_delay_ms)))
    log = s.output / f"{label}-requests.jsonl"
    program = Path(s.program).parent / "fake_account_server"
    server = s._spawn("fake_account_server", [str(program), str(scenario), "--log", str(log)],
                      stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline().strip()
    if not line.startswith("listening on "):
        s.fail(f"the account server did not start: {line!r}")
    return line[len("listening on "):], log


def requests(log, path=None):
    if not log.exists():
        return []
    lines = [json.loads(line) for line in log.read_text().splitlines() if line.strip()]
    return [r for r in lines if path is None or r["path"] == path]


def program_lines(s, text):
    if not s.program_log.exists():
        return []
    return [l for l in s.program_log.read_text(errors="replace").splitlines() if text in l]


def stop_program(s):
    for label, process in s._processes:
        if label == "Velthar" and process.poll() is None:
            process.terminate()
            process.wait(timeout=10)


def cached_books_come_back_before_the_server_answers(s):
    core = Path(s.env["QUORVANE_DATA_DIR"])
    account = core / "account.json"
    account.write_text(json.dumps({"access_token": TOKEN,
                                   "user_info": json.dumps({"name": "ann"})}))
    os.chmod(account, 0o600)

    url, log = start_server(s, "first", 0)
    s.env["QUORVANE_API_SERVER"] = url
    s.start()
    window = s.wait_for_window("Velthar")
    s.wait_for(lambda: len(requests(log, "/api/ab/peers")) == PEERS // 100,
               f"the {PEERS // 100} pages of the personal book", timeout=PULL_SECONDS, window=window)
    pages = [r["query"] for r in requests(log, "/api/ab/peers")]
    s.expect(pages[0] == "current=1&pageSize=100&ab=gp" and pages[-1].startswith(
        f"current={PEERS // 100}&"), f"pages asked in order: {pages[:2]} … {pages[-1:]}")
    cache = core / "ab_cache.json"
    s.wait_for(lambda: cache.exists() and f'"p{PEERS}"' in cache.read_text(),
               "the books' copy in the core", timeout=20, window=window)
    text = cache.read_text()
    s.expect(TOKEN not in text, "the cache holds no access token")
    s.expect(hashlib.sha256(TOKEN.encode()).hexdigest() in text, "the cache holds its digest")
    s.wait_for(lambda: (core / "group_cache.json").exists(), "the groups' copy", window=window)
    s.shot(window, "pulled")
    stop_program(s)

    # Restarted against a server that holds back its answer: the copy shows first.
    url, log = start_server(s, "second", 20000)
    s.env["QUORVANE_API_SERVER"] = url
    s.start()
    window = s.wait_for_window("Velthar")
    loaded = f"address books from the cache: 1 books, {PEERS} peers"
    s.wait_for(lambda: len(program_lines(s, loaded)) == 1,
               "the cached books after the restart", timeout=20, window=window)
    s.expect(not requests(log, "/api/ab/personal") and not requests(log, "/api/ab/peers"),
             "no book was asked for yet")
    s.shot(window, "restarted")


run(cached_books_come_back_before_the_server_answers, env=LOG_RULES)
