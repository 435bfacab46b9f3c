"""The page samtal-minne webb writes, opened from the disk in a headless
Chromium and used as a person would: clicks, keys and typing.

  python3 page_test.py --minne PATH-OF-samtal-minne CASE
  python3 page_test.py --list

Each case builds its memory with `samtal-minne bygg` from a text, writes its
page with `samtal-minne webb` and opens it. Exit status 0 when the case
holds, 1 when it does not, 77 (skipped) where there is no Chromium.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

# The memory of docs/using.md, with a sentence of Swedish letters.
SMALL = """\
hej
  hej hej
  tjena
    hur m\u00e5r du?
      bra, tack!
god morgon
  god morgon p\u00e5 dig
R\u00e4ksm\u00f6rg\u00e5s \u00c5\u00c4\u00d6 \u00e5\u00e4\u00f6
"""

HOSTILE = [
    "<script>alert(1)</script>",
    '"><img src=x onerror=alert(2)>',
    "</script><script>alert(3)</script>",
    "<!-- <b>fet</b> &amp; &lt;",
]


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def equal(seen, wanted, what):
    if seen != wanted:
        raise Failure("%s: %r, not %r" % (what, seen, wanted))


class Case:
    """A folder of its own, the tool, and a browser."""

    def __init__(self, minne, browser):
        self.minne = minne
        self.browser = browser
        self.folder = tempfile.mkdtemp(prefix="samtal-webb-")

    def page(self, text, *options, name="minne"):
        """The page of the memory `text` (the text visa writes, in UTF-8)."""
        source = os.path.join(self.folder, name + ".txt")
        memory = os.path.join(self.folder, name + ".bin")
        page = os.path.join(self.folder, name + ".html")
        with open(source, "w", encoding="utf-8") as out:
            out.write(text)
        for arguments in (["bygg", source, memory],
                          ["webb"] + list(options) + [memory, page]):
            run = subprocess.run([self.minne] + arguments, capture_output=True)
            if run.returncode != 0:
                raise Failure("samtal-minne %s: %s" % (" ".join(arguments), run.stderr))
        return page

    def open(self, text, *options):
        url = self.browser.open(self.page(text, *options))
        self.url = url
        return url

    def run(self, expression):
        return self.browser.run(expression)

    def texts(self, selector):
        """The text of each element `selector` finds."""
        return self.run("[...document.querySelectorAll(%s)].map(e => e.textContent)"
                        % json.dumps(selector))

    def row(self, text):
        """A selector of the drawn row whose sentence's text is `text`."""
        index = self.run(
            "(() => { const r = [...document.querySelectorAll('.rad')].find("
            "r => r.querySelector('.text').textContent === %s);"
            " return r ? r.dataset.i : null; })()" % json.dumps(text))
        check(index is not None, "no row drawn for %r" % text)
        return ".rad[data-i='%s']" % index

    def row_facts(self, text):
        """Text, chance and count of the drawn row of `text`."""
        return self.run(
            "(() => { const r = document.querySelector(%s);"
            " return [r.querySelector('.text').textContent,"
            " r.querySelector('.chans').textContent,"
            " r.querySelector('.under').textContent]; })()"
            % json.dumps(self.row(text)))

    def quiet(self):
        """Nothing went wrong on the page: no request but the page's own (none
        tried, none made), no
        dialog, no uncaught exception, no error, no breach of its policy."""
        equal(self.browser.attempts, [self.url], "requests tried")
        equal(self.browser.requests, [self.url], "requests made")
        equal(self.browser.dialogs, [], "dialogs")
        equal([e.get("exception", {}).get("description", e.get("text"))
               for e in self.browser.exceptions], [], "exceptions")
        equal(self.browser.errors, [], "errors")
        equal(self.run("window.__violations"), [], "policy breaches")


def nothing_is_requested_from_outside(case):
    case.open(SMALL + "".join(t + "\n" for t in HOSTILE))
    case.run("document.querySelector('.rad').click()")
    case.browser.click("#sokfalt")
    case.browser.type_text("a")
    case.browser.click(".traff")
    case.quiet()
    policy = case.run(
        "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
    check("default-src 'none'" in policy, "the policy lets nothing load: " + policy)
    check("unsafe-inline" not in policy and "unsafe-eval" not in policy,
          "the policy allows no other script: " + policy)
    check("script-src 'sha256-" in policy and "style-src 'sha256-" in policy,
          "the policy names the page's script and style: " + policy)
    # A script or style put on the page, and a picture, are refused.
    case.run("window.__ran = false;"
             "const s = document.createElement('script');"
             "s.textContent = 'window.__ran = true';"
             "document.body.append(s);"
             "const i = document.createElement('img');"
             "i.src = 'https://example.invalid/x.png';"
             "document.body.append(i); true")
    case.browser.wait_for("window.__violations.length >= 2")
    equal(case.run("window.__ran"), False, "a script put on the page ran")
    equal(case.browser.requests, [case.url], "requests after a picture was put on the page")
    check("https://example.invalid/x.png" in case.browser.attempts,
          "the picture was tried, and stopped by the policy")


def figures(case):
    case.open(SMALL)
    check(case.run("document.title").endswith("minne.bin"), "the title names the memory")
    check(case.run("document.getElementById('namn').textContent").endswith("minne.bin"),
          "the heading names the memory")
    equal(case.texts("#siffror span"),
          ["8 meningar", "3 \u00f6ppningar", "4 repliker i den djupaste dialogen"],
          "figures")
    equal(case.texts("#trad > li > .rad .text"),
          ["hej", "god morgon", "R\u00e4ksm\u00f6rg\u00e5s \u00c5\u00c4\u00d6 \u00e5\u00e4\u00f6"],
          "openings")
    equal(case.texts(".notis"), [], "a note of a page cut short")
    case.quiet()


def a_sentence_three_turns_deep_opens(case):
    case.open(SMALL)
    for text in ("hej", "tjena", "hur m\u00e5r du?"):
        case.browser.click(case.row(text))
    equal(case.row_facts("bra, tack!"), ["bra, tack!", "1 av 1", "inga svar"],
          "the fourth turn")
    # Its text, chance and count are elements of their own, side by side.
    equal(case.run("[...document.querySelector(%s).children].map(e => e.className)"
                   % json.dumps(case.row("bra, tack!"))),
          ["pil", "text", "chans", "under"], "the parts of a row")
    check(case.run("document.querySelector(%s).getBoundingClientRect().height > 0"
                   % json.dumps(case.row("bra, tack!"))), "the fourth turn is shown")
    equal(case.run("document.querySelector(%s).getAttribute('aria-expanded')"
                   % json.dumps(case.row("tjena"))), "true", "tjena is open")
    # A second click closes.
    case.browser.click(case.row("hej"))
    check(case.run("document.querySelector(%s).getBoundingClientRect().height === 0"
                   % json.dumps(case.row("tjena"))), "closing hides the replies")
    case.quiet()


def chances_and_counts(case):
    case.open("fr\u00e5ga\n  ett\n  tv\u00e5\n    a\n    b\n  tre\n    c\n      d\n"
              "ensam\n  bara ett svar\nsista\n")
    equal(case.row_facts("fr\u00e5ga"),
          ["fr\u00e5ga", "1 av 3", "3 svar \u00b7 7 meningar under"], "an opening")
    case.browser.click(case.row("fr\u00e5ga"))
    for text, under in (("ett", "inga svar"), ("tv\u00e5", "2 svar \u00b7 2 meningar under"),
                        ("tre", "1 svar \u00b7 2 meningar under")):
        equal(case.row_facts(text), [text, "1 av 3", under], "the reply " + text)
    case.browser.click(case.row("tv\u00e5"))
    equal(case.row_facts("a")[1], "1 av 2", "a reply of two")
    case.browser.click(case.row("ensam"))
    equal(case.row_facts("bara ett svar")[1], "1 av 1", "the only reply")
    case.quiet()


def deep_memory():
    lines = ["start", "  en annan gren", "    med ett svar"]
    for turn in range(1, 50):
        lines.append("  " * turn + "tur %d" % turn)
    lines.append("  " * 50 + "H\u00e4r \u00e4r SLUTET p\u00e5 den l\u00e5nga dialogen")
    lines.append("efter\n")
    return "\n".join(lines)


def search_finds_a_sentence_fifty_turns_deep(case):
    case.open(deep_memory())
    equal(case.texts("#siffror span")[2], "51 repliker i den djupaste dialogen", "depth")
    case.browser.click("#sokfalt")
    case.browser.type_text("slutet P\u00c5")
    case.browser.wait_for("!document.getElementById('traffar').hidden")
    equal(case.texts("#traffantal"), ["1 mening inneh\u00e5ller texten:"], "hits")
    hit = case.run("[...document.querySelectorAll('.traff span')].filter("
                   "s => s.parentNode.classList.contains('traff')).map(s => s.textContent)")
    equal(hit, ["start"] + ["tur %d" % t for t in range(1, 50)] +
          ["H\u00e4r \u00e4r SLUTET p\u00e5 den l\u00e5nga dialogen"], "the hit's path")
    equal(case.texts(".traff mark"), ["SLUTET p\u00e5"], "the text found")
    case.browser.click(".traff")
    row = case.row("H\u00e4r \u00e4r SLUTET p\u00e5 den l\u00e5nga dialogen")
    equal(case.run("document.activeElement.matches(%s)" % json.dumps(row)), True,
          "the hit has focus")
    check(case.run("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                   " return r.height > 0 && r.top >= 0 && r.bottom <= innerHeight; })()"
                   % json.dumps(row)), "the hit is in view")
    equal(case.run("document.querySelectorAll('.rad[aria-expanded=\"true\"]').length"), 50,
          "the way to it is open")
    # The search cleared, the way stays open.
    case.run("document.getElementById('sokfalt').focus()")
    case.run("document.getElementById('sokfalt').select()")
    case.browser.press("Backspace")
    case.browser.wait_for("document.getElementById('traffar').hidden")
    equal(case.run("document.querySelectorAll('.rad[aria-expanded=\"true\"]').length"), 50,
          "the way stays open")
    check(case.run("document.querySelector(%s).getBoundingClientRect().height > 0"
                   % json.dumps(row)), "the hit is still shown")
    case.quiet()


def swedish_letters(case):
    case.open(SMALL)
    case.browser.click("#sokfalt")
    for typed in ("\u00c5\u00c4\u00d6", "\u00e5\u00e4\u00f6", "r\u00c4KSM\u00d6RG\u00c5S"):
        case.run("document.getElementById('sokfalt').value = ''")
        case.browser.type_text(typed)
        equal(case.texts(".traffmening"),
              ["R\u00e4ksm\u00f6rg\u00e5s \u00c5\u00c4\u00d6 \u00e5\u00e4\u00f6"],
              "hits of " + typed)
    case.run("document.getElementById('sokfalt').value = ''")
    case.browser.type_text("M\u00c5R")
    equal(case.texts(".traffmening"), ["hur m\u00e5r du?"], "a letter between others")
    equal(case.texts(".traff .steg"), ["hej", "tjena"], "its path")
    case.quiet()


def hostile_sentences_are_text(case):
    case.open("".join(t + "\n  " + t + " svar\n" for t in HOSTILE))
    equal(case.texts("#trad > li > .rad .text"), HOSTILE, "the openings")
    for text in HOSTILE:
        case.browser.click(case.row(text))
    equal(case.texts(".svar .text"), [t + " svar" for t in HOSTILE], "the replies")
    case.browser.click("#sokfalt")
    case.browser.type_text("<")
    equal(case.texts(".traffmening"), [s for t in HOSTILE for s in (t, t + " svar")],
          "the hits, in the order of the tree")
    case.browser.click(".traff")
    equal(case.run("document.querySelectorAll('img, b, #trad script, #trafflista script').length"),
          0, "elements made of the sentences")
    equal(case.run("document.getElementById('vag').textContent"),
          "'<script>alert(1)</script>'", "the path")
    case.quiet()


def control_bytes_show_escaped(case):
    case.open("tab\\there\n  rad\\nbrytning\\r\n  styr\\x01\\x7f\\x85\\x9f slut\n"
              "bak\\\\streck \\\\n\n")
    case.browser.click(case.row("tab\\there"))
    equal(case.texts(".text"),
          ["tab\\there", "rad\\nbrytning\\r", "styr\\x01\\x7f\\x85\\x9f slut", "bak\\streck \\n"],
          "the texts")
    equal(case.texts(".styr"), ["\\t", "\\n", "\\r", "\\x01", "\\x7f", "\\x85", "\\x9f"],
          "the escapes, set apart")
    case.quiet()


def the_keyboard_alone_reaches_a_reply(case):
    case.open(SMALL)
    # Tab from the start of the page: the search field, then the sentences in
    # order.
    for _ in range(2):
        case.browser.press("Tab")
        if case.run("document.activeElement.classList.contains('rad')"):
            break
    equal(case.run("document.activeElement.querySelector('.text').textContent"), "hej",
          "the first sentence Tab reaches")
    case.browser.press("Enter")
    case.browser.press("Tab")
    case.browser.press("Tab")
    equal(case.run("document.activeElement.querySelector('.text').textContent"), "tjena",
          "the second reply")
    case.browser.press("Enter")
    case.browser.press("Tab")
    equal(case.run("document.activeElement.querySelector('.text').textContent"),
          "hur m\u00e5r du?", "a reply of a reply")
    case.browser.press("Enter")
    case.browser.press("Tab")
    equal(case.run("document.activeElement.querySelector('.text').textContent"),
          "bra, tack!", "the fourth turn")
    equal(case.run("document.getElementById('vag').textContent"),
          "'hej' 'tjena' 'hur m\u00e5r du?' 'bra, tack!'", "its path")
    case.quiet()


def the_path_is_copied(case):
    case.browser.command("Browser.grantPermissions",
                         permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    case.open("it's\n  a\\tb\n    'citat' och \\\\\n      vanlig \\\\ 'text'\n"
              "      h\u00e4r\\x01 \\\\ 's\n")
    case.browser.click(case.row("it's"))
    case.browser.click(case.row("a\\tb"))
    case.browser.click(case.row("'citat' och \\"))
    for text, line in (
            ("vanlig \\ 'text'",
             "'it'\\''s' $'a\\tb' ''\\''citat'\\'' och \\' 'vanlig \\ '\\''text'\\'''"),
            ("h\u00e4r\\x01 \\ 's",
             "'it'\\''s' $'a\\tb' ''\\''citat'\\'' och \\' $'h\u00e4r\\x01 \\\\ \\'s'")):
        case.browser.click(case.row(text))
        equal(case.run("document.getElementById('vag').textContent"), line, "the path shown")
        case.browser.click("#kopiera")
        case.browser.wait_for("document.getElementById('kopierad').textContent !== ''")
        equal(case.run("navigator.clipboard.readText()"), line, "the path copied")
    # What a shell makes of the line is the sentences' bytes.
    words = subprocess.run(
        ["bash", "-c", 'for w in ' + line + '; do printf "%s\\0" "$w"; done'],
        capture_output=True).stdout
    equal(words.split(b"\0")[:-1],
          [b"it's", b"a\tb", b"'citat' och \\", "h\u00e4r".encode() + b"\x01 \\ 's"],
          "the words a shell reads")
    case.quiet()


def a_page_cut_short_says_so(case):
    case.open("ett\n  a\n  b\n  c\n    d\n    e\n  f\ntv\u00e5\n  g\n", "--max", "4")
    equal(case.texts("#siffror span")[0], "9 meningar", "the memory's figure")
    check("de f\u00f6rsta 4 av 9 meningarna" in case.texts(".notis")[0], "the note")
    equal(case.row_facts("ett"), ["ett", "1 av 2", "4 svar \u00b7 6 meningar under"],
          "a sentence whose replies are cut")
    case.browser.click(case.row("ett"))
    equal(case.row_facts("c"), ["c", "1 av 4", "2 svar \u00b7 2 meningar under"],
          "the last sentence held")
    equal(case.texts("#trad > li > .svar > .saknas"),
          ["1 svar till finns i minnet men inte p\u00e5 sidan"], "the reply lacking")
    case.browser.click(case.row("c"))
    equal(case.texts("#trad .saknas"),
          ["2 svar finns i minnet men inte p\u00e5 sidan",
           "1 svar till finns i minnet men inte p\u00e5 sidan",
           "1 \u00f6ppning till finns i minnet men inte p\u00e5 sidan"], "what the page lacks")
    case.quiet()


def a_dialogue_hundreds_of_turns_deep(case):
    lines = ["  " * turn + "tur %d" % turn for turn in range(300)]
    case.open("\n".join(lines) + "\n", "--max", "250")
    equal(case.texts("#siffror span")[2], "300 repliker i den djupaste dialogen", "depth")
    equal(case.row_facts("tur 0"), ["tur 0", "1 av 1", "1 svar \u00b7 299 meningar under"],
          "the opening counts what the page lacks")
    case.browser.click("#sokfalt")
    case.browser.type_text("tur 240")
    steps = case.texts(".traff .steg")
    equal(len(steps), 20 + 1 + 80, "steps shown")
    equal(steps[:2] + steps[19:22] + steps[-1:],
          ["tur 0", "tur 1", "tur 19", "\u2026 140 repliker \u2026", "tur 160", "tur 239"],
          "the start and the end of the path")
    case.browser.click(".traff")
    check(case.run("document.activeElement.querySelector('.text').textContent === 'tur 240'"),
          "the hit is shown")
    equal(case.row_facts("tur 240"), ["tur 240", "1 av 1", "1 svar \u00b7 59 meningar under"],
          "a sentence above the last one held")
    case.quiet()


CASES = [
    nothing_is_requested_from_outside,
    figures,
    a_sentence_three_turns_deep_opens,
    chances_and_counts,
    search_finds_a_sentence_fifty_turns_deep,
    swedish_letters,
    hostile_sentences_are_text,
    control_bytes_show_escaped,
    the_keyboard_alone_reaches_a_reply,
    the_path_is_copied,
    a_page_cut_short_says_so,
    a_dialogue_hundreds_of_turns_deep,
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--minne")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("case", nargs="?")
    arguments = parser.parse_args()
    if arguments.list:
        print("\n".join(c.__name__ for c in CASES))
        return 0
    chosen = [c for c in CASES if c.__name__ == arguments.case]
    if not chosen or not arguments.minne:
        parser.error("a case and --minne are wanted")
    chromium = devtools.find_chromium()
    if chromium is None:
        print("SKIPPED: no Chromium (apt-get install chromium, or set SAMTAL_CHROMIUM)")
        return devtools.SKIPPED
    with devtools.Browser(chromium) as browser:
        case = Case(os.path.abspath(arguments.minne), browser)
        try:
            chosen[0](case)
        except (Failure, devtools.BrowserError) as failure:
            print("FAILED: %s: %s" % (arguments.case, failure))
            return 1
        finally:
            shutil.rmtree(case.folder, ignore_errors=True)
    print("passed: " + arguments.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
