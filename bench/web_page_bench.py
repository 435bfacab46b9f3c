"""The page samtal-minne webb writes, measured: its size, the time to write
it beside the program's load of the same memory, and in a headless Chromium
(the system's own, tests/browser/devtools.py) the time to the first drawn
list, to open a sentence of 1,000 replies and to search. A benchmark: it
measures and asserts nothing. Run by hand (docs/performance.md):

  python3 bench/web_page_bench.py BUILD [SENTENCES ...]

BUILD holds samtal and samtal-minne (a Release build: build-bench). Each
memory is made with `samtal-minne lär` of the system's Swedish message
catalogs (/usr/share/locale/sv/LC_MESSAGES/*.mo) taught as dialogues: for
each catalog in the order of its name, its name, then a message's first line
and its translation's, for its first 1,000 messages (so that a catalog's
name has at most 1,000 replies); then each translation followed by its
message, and, for more, the same again with the number of the round after
the translation, until the memory holds SENTENCES sentences (62000 100000
unless given). Messages with a character beyond ISO 8859-1 or a control
character are left out.
"""

import gettext
import glob
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "browser"))
import devtools  # noqa: E402

CATALOGS = "/usr/share/locale/sv/LC_MESSAGES"
MESSAGES_A_CATALOG = 1000
RUNS = 5
QUIT_WORD = "avsluta"


def usable(text):
    if not text or text == QUIT_WORD:
        return False
    try:
        text.encode("latin-1")
    except UnicodeEncodeError:
        return False
    return not any(ord(c) < 0x20 or 0x7F <= ord(c) < 0xA0 for c in text)


def catalog_messages():
    """(catalog, message, translation) of every catalog, first lines only."""
    for path in sorted(glob.glob(os.path.join(CATALOGS, "*.mo"))):
        name = os.path.basename(path)[:-3]
        try:
            with open(path, "rb") as source:
                catalog = gettext.GNUTranslations(source)._catalog
        except (OSError, UnicodeDecodeError):
            continue
        taken = 0
        for key, translation in catalog.items():
            if not isinstance(key, str) or taken == MESSAGES_A_CATALOG:
                continue
            message = key.split("\n")[0].strip()
            translated = translation.split("\n")[0].strip()
            if usable(message) and usable(translated) and message != translated:
                taken += 1
                yield name, message, translated


def dialogues(sentences):
    """The dialogues of a memory of `sentences` sentences, and its count of
    catalogs, as lär would learn them: each line a reply to the one before."""
    messages = list(catalog_messages())
    tree = {}
    count = 0
    chosen = []

    def learn(lines):
        nonlocal count
        at = tree
        kept = []
        for line in lines:
            if line not in at:
                if count == sentences:
                    break
                at[line] = {}
                count += 1
            kept.append(line)
            at = at[line]
        if kept:
            chosen.append(kept)

    for name, message, translated in messages:
        learn([name, message, translated])
    round_number = 1
    while count < sentences:
        before = count
        for _, message, translated in messages:
            if count == sentences:
                break
            opening = translated if round_number == 1 else "%s (%d)" % (translated, round_number)
            learn([opening, message])
        if count == before:
            break
        round_number += 1
    return chosen, count, len({name for name, _, _ in messages})


def timed(command, stdin=None):
    start = time.perf_counter()
    subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return time.perf_counter() - start


def median_time(command, stdin=None):
    timed(command, stdin)  # the file warm
    return statistics.median(timed(command, stdin) for _ in range(RUNS))


def in_browser(browser, page):
    """Medians over RUNS openings of the page, each in ms."""
    figures = {"first": [], "open": [], "open_frame": [], "first_search": [], "search": {},
               "heap": []}
    queries = ["fil", "e", "kan inte", "\u00e5\u00e4\u00f6 finns inte"]
    for _ in range(RUNS):
        browser.open(page)
        figures["first"].append(browser.run(
            "performance.getEntriesByName('samtal-minne-ritad')[0].startTime"))
        # The opening with the most replies drawn; if it is under another,
        # the top-level sentences are searched for one with 1,000.
        opened = browser.run("""new Promise(done => {
          const rows = [...document.querySelectorAll('#trad > li > .rad')];
          const row = rows.find(r => r.querySelector('.under').textContent.startsWith('1\u00a0000 svar'));
          if (!row) { done(null); return; }
          const start = performance.now();
          row.click();
          row.parentNode.querySelector('.svar').lastElementChild.getBoundingClientRect();
          const drawn = performance.now() - start;
          requestAnimationFrame(() => setTimeout(() =>
            done([drawn, performance.now() - start, row.parentNode.querySelectorAll('.svar > li').length]), 0));
        })""")
        if opened:
            figures["open"].append(opened[0])
            figures["open_frame"].append(opened[1])
            figures["replies_drawn"] = opened[2]
        for number, query in enumerate(queries):
            spent, hits = browser.run("""(() => {
              const field = document.getElementById('sokfalt');
              const start = performance.now();
              field.value = %s;
              field.dispatchEvent(new Event('input'));
              document.getElementById('trafflista').getBoundingClientRect();
              return new Promise(done => requestAnimationFrame(() => setTimeout(() =>
                done([performance.now() - start, document.getElementById('traffantal').textContent]), 0)));
            })()""" % json.dumps(query))
            if number == 0:
                figures["first_search"].append(spent)
            else:
                figures["search"].setdefault(query, []).append(spent)
            figures.setdefault("hits", {})[query] = hits
        figures["heap"].append(browser.send("Runtime.getHeapUsage")["usedSize"] / 2**20)
    return figures


def main():
    build = sys.argv[1]
    sizes = [int(n) for n in sys.argv[2:]] or [62000, 100000]
    minne = os.path.join(build, "samtal-minne")
    samtal = os.path.join(build, "samtal")
    chromium = devtools.find_chromium()
    folder = tempfile.mkdtemp(prefix="samtal-webb-bench-")
    with devtools.Browser(chromium) as browser:
        for size in sizes:
            chosen, count, catalogs = dialogues(size)
            text = os.path.join(folder, "dialoger-%d.txt" % size)
            memory = os.path.join(folder, "minne-%d.bin" % size)
            page = os.path.join(folder, "minne-%d.html" % size)
            with open(text, "w", encoding="utf-8") as out:
                out.write("\n\n".join("\n".join(d) for d in chosen) + "\n")
            subprocess.run([minne, "lär", text, memory], check=True, stderr=subprocess.DEVNULL)
            write = median_time([minne, "webb", "--max", str(size), memory, page])
            load = median_time([samtal], ("1\n%s\n4\n" % memory[:-4]).encode())
            figures = in_browser(browser, page)
            med = statistics.median
            print("memory of %d sentences (%d catalogs, %d dialogues), %d nodes" % (
                count, catalogs, len(chosen), os.path.getsize(memory) // 13))
            print("  page: %d bytes; written in %.3f s, the program's load %.3f s (%.2f times)" % (
                os.path.getsize(page), write, load, write / load))
            print("  first drawn list: %.0f ms; JS heap %.1f MiB" % (
                med(figures["first"]), med(figures["heap"])))
            if figures["open"]:
                print("  opening the sentence of 1,000 replies: %.1f ms drawn, %.1f ms to the "
                      "next frame (%d rows)" % (med(figures["open"]), med(figures["open_frame"]),
                                                figures["replies_drawn"]))
            print("  first search, to the next frame (makes the lower-case copy): %.1f ms (%s)" % (
                med(figures["first_search"]), figures["hits"]["fil"]))
            for query, spent in figures["search"].items():
                print("  search %r: %.1f ms (%s)" % (query, med(spent), figures["hits"][query]))
            sys.stdout.flush()
    subprocess.run(["rm", "-rf", folder])


if __name__ == "__main__":
    main()
