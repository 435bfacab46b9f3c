"""Writes docs/webb.png: the page samtal-minne webb writes of the small
memory of docs/using.md, with a search typed and its hit, three turns deep,
opened and chosen, its path below, as headless Chromium draws it.

  python3 tests/browser/screenshot.py PATH-OF-samtal-minne docs/webb.png
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

MEMORY = """\
hej
  hej hej
  tjena
    hur m\u00e5r du?
      bra, tack!
      sisch\u00e5
god morgon
  god morgon p\u00e5 dig
vad heter du?
  Samtal
"""


def main():
    minne, picture = os.path.abspath(sys.argv[1]), sys.argv[2]
    folder = tempfile.mkdtemp(prefix="samtal-webb-bild-")
    with open(os.path.join(folder, "minne.txt"), "w", encoding="utf-8") as out:
        out.write(MEMORY)
    subprocess.run([minne, "bygg", "minne.txt", "minne.bin"], cwd=folder, check=True)
    subprocess.run([minne, "webb", "minne.bin", "minne.html"], cwd=folder, check=True)
    chromium = devtools.find_chromium()
    if chromium is None:
        print("no Chromium (apt-get install chromium)", file=sys.stderr)
        return 1
    with devtools.Browser(chromium, 900, 640) as browser:
        # The picture is the same whatever the machine's settings.
        browser.send("Emulation.setDeviceMetricsOverride", width=900, height=610,
                     deviceScaleFactor=1, mobile=False)
        browser.send("Emulation.setEmulatedMedia",
                     features=[{"name": "prefers-color-scheme", "value": "light"}])
        browser.open(os.path.join(folder, "minne.html"))
        for text in ("hej", "tjena"):
            browser.run("[...document.querySelectorAll('.rad')].find("
                        "r => r.querySelector('.text').textContent === %r).click()" % text)
        browser.click("#sokfalt")
        browser.type_text("m\u00e5r")
        browser.click(".traff")
        browser.press("Enter")  # the hit, now chosen and in focus, opened
        browser.send("Input.dispatchMouseEvent", type="mouseMoved", x=890, y=5)
        browser.run("document.activeElement.blur(); window.scrollTo(0, 0)")
        browser.screenshot(picture)
    subprocess.run(["rm", "-rf", folder])
    return 0


if __name__ == "__main__":
    sys.exit(main())
