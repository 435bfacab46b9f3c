// The real samtal-minne webb: the bytes of the page it writes (its policy,
// the memory's data escaped, no address anywhere), where it writes them, and
// what it refuses. How the page behaves in a browser is tested in
// tests/browser/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::file_exists;
using testing::program_run;
using testing::read_file;
using testing::temp_folder;
using testing::write_file;

program_run minne(const temp_folder& folder, const std::vector<std::string>& arguments,
                  std::string_view input = {}) {
  return testing::run_minne(folder.path, arguments, input);
}

// Builds minne.bin of `text` (the text visa writes, UTF-8).
void build(const temp_folder& folder, const std::string& text) {
  write_file(folder / "minne.txt", text);
  ASSERT_EQ(minne(folder, {"bygg", "minne.txt", "minne.bin"}).exit_status, 0);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The JSON of the memory on a page.
std::string data_of(const std::string& page) {
  const std::string start = "<script type=\"application/json\" id=\"minne\">";
  const std::size_t at = page.find(start);
  if (at == std::string::npos) return {};
  const std::size_t from = at + start.size();
  return page.substr(from, page.find("</script>", from) - from);
}

TEST(web_page, the_page_loads_nothing_and_runs_only_its_own_script) {
  temp_folder folder;
  build(folder, "hej\n  hej hej\n  tjena\ngod morgon\n");
  const auto run = minne(folder, {"webb", "minne.bin"});
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  const std::string& page = run.output;
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  const std::string policy_start = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  const std::size_t policy_at = page.find(policy_start);
  ASSERT_NE(policy_at, std::string::npos);
  // Before any script or style, so that it governs them all.
  EXPECT_LT(policy_at, page.find("<style>"));
  EXPECT_LT(policy_at, page.find("<script"));
  const std::string policy =
      page.substr(policy_at + policy_start.size(),
                  page.find('"', policy_at + policy_start.size()) - policy_at - policy_start.size());
  for (const char* part : {"default-src 'none'", "script-src 'sha256-", "style-src 'sha256-",
                           "img-src 'none'", "connect-src 'none'", "base-uri 'none'",
                           "form-action 'none'"}) {
    EXPECT_NE(policy.find(part), std::string::npos) << part << " in " << policy;
  }
  for (const char* allowed : {"unsafe", "http", "*", "data:", "blob:", "'self'"}) {
    EXPECT_EQ(policy.find(allowed), std::string::npos) << allowed << " in " << policy;
  }
  // One script that runs and one of data; one style; no address, link,
  // source or import of anything.
  EXPECT_EQ(occurrences(page, "<script"), 2u);
  EXPECT_EQ(occurrences(page, "</script>"), 2u);
  EXPECT_EQ(occurrences(page, "<style>"), 1u);
  for (const char* outside : {"http:", "https:", "www.", "href", "src=", "url(", "@import",
                              "<link", "<iframe", "<img", "fetch(", "XMLHttpRequest",
                              "innerHTML", "outerHTML", "insertAdjacentHTML",
                              "document.write", "eval("}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_EQ(data_of(page),
            "{\"s\":[0,\"hej\",0,\"hej hej\",1,\"tjena\",2,\"god morgon\"],\"rest\":[]}");
  EXPECT_NE(page.find("<span id=\"meningar\">4 meningar</span>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"oppningar\">2 \xC3\xB6ppningar</span>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"djupast\">2 repliker i den djupaste dialogen</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<title>minne.bin</title>"), std::string::npos);
}

// Whatever a sentence holds, it is data: it cannot end the script element,
// start a comment or markup, or break the JSON; its letters are UTF-8 and
// its control bytes escapes.
TEST(web_page, sentences_are_data_on_the_page) {
  temp_folder folder;
  build(folder,
        "</script><script>alert(1)</script>\n"
        "  \"><img src=x onerror=alert(2)>\n"
        "<!-- & --> ]]>\n"
        "bl\xC3\xA5 \xC3\xA4 \xC3\xB6 \xC3\x85\xC3\x84\xC3\x96\n"
        "tab\\t ny\\n c1\\x85 del\\x7f \\\\ \"\n");
  const auto run = minne(folder, {"webb", "minne.bin"});
  ASSERT_EQ(run.exit_status, 0);
  const std::string& page = run.output;
  EXPECT_EQ(occurrences(page, "<script"), 2u);
  EXPECT_EQ(occurrences(page, "</script>"), 2u);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  EXPECT_EQ(data_of(page),
            "{\"s\":[0,\"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\","
            "0,\"\\u0022\\u003e\\u003cimg src=x onerror=alert(2)\\u003e\","
            "2,\"\\u003c!-- \\u0026 --\\u003e ]]\\u003e\","
            "1,\"bl\xC3\xA5 \xC3\xA4 \xC3\xB6 \xC3\x85\xC3\x84\xC3\x96\","
            "1,\"tab\\u0009 ny\\u000a c1\\u0085 del\\u007f \\u005c \\u0022\"],\"rest\":[]}");
  // The page is UTF-8 (of ISO 8859-1, so two bytes at most a character), and
  // no control character stands raw in it but the line break, not even a C1
  // one.
  for (std::size_t i = 0; i < page.size(); ++i) {
    unsigned code = static_cast<unsigned char>(page[i]);
    if (code >= 0x80) {
      ASSERT_TRUE((code == 0xC2 || code == 0xC3) && i + 1 < page.size()) << "at " << i;
      code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(page[++i]) & 0x3F);
    }
    EXPECT_TRUE(code == '\n' || (code >= 0x20 && code != 0x7F && (code < 0x80 || code >= 0xA0)))
        << "U+" << std::hex << code << " at " << std::dec << i;
  }
}

TEST(web_page, where_the_page_goes) {
  temp_folder folder;
  build(folder, "hej\n  tjena\n");
  const std::string page = minne(folder, {"webb", "minne.bin"}).output;
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(minne(folder, {"webb", "minne.bin", "-"}).output, page);
  // A file: written, and written over whole; the name of the memory as
  // given names it on the page.
  write_file(folder / "sida.html", std::string(200000, 'x'));
  const auto to_file = minne(folder, {"webb", "minne.bin", "sida.html"});
  EXPECT_EQ(to_file.exit_status, 0);
  EXPECT_EQ(to_file.output, "");
  EXPECT_EQ(to_file.errors, "");
  EXPECT_EQ(read_file(folder / "sida.html"), page);
  EXPECT_EQ(minne(folder, {"webb", "minne.bin", "ny.html"}).exit_status, 0);
  EXPECT_EQ(read_file(folder / "ny.html"), page);
  const std::string memory = read_file(folder / "minne.bin");
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } refused[] = {
      {{"webb", "minne.bin", "minne.bin"},
       "samtal-minne: sidan kan inte skrivas \xF6ver minnet minne.bin\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"},
      {{"webb", "minne.bin", "./minne.bin"},
       "samtal-minne: sidan kan inte skrivas \xF6ver minnet minne.bin\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"},
      {{"webb", "saknas.bin", "saknas.html"},
       "samtal-minne: kan inte l\xE4sa saknas.bin: filen finns inte\n"},
      {{"webb", "minne.bin", "mapp/sida.html"},
       "samtal-minne: kan inte skriva mapp/sida.html: filen finns inte\n"},
      {{"webb"},
       "samtal-minne: webb tar en fil och kanske sidans fil\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"},
      {{"webb", "a.bin", "b.html", "c.html"},
       "samtal-minne: webb tar en fil och kanske sidans fil\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"},
      {{"webb", "--max", "x", "minne.bin"},
       "samtal-minne: --max ska f\xF6ljas av ett tal\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"},
      {{"webb", "--latin1", "minne.bin"},
       "samtal-minne: ok\xE4nt val --latin1\n"
       "Skriv samtal-minne --help f\xF6r hj\xE4lp.\n"},
  };
  for (const auto& c : refused) {
    const auto run = minne(folder, c.arguments);
    EXPECT_EQ(run.errors, c.error) << c.arguments.back();
    EXPECT_EQ(run.output, "") << c.arguments.back();
    EXPECT_EQ(run.exit_status, 2) << c.arguments.back();
  }
  EXPECT_EQ(read_file(folder / "minne.bin"), memory);
  EXPECT_FALSE(file_exists(folder / "saknas.html"));
}

// --max N, and the page of a memory beyond the number held unasked: the
// first sentences, a note on the page and, unasked, on standard error.
TEST(web_page, a_large_memory_is_held_in_part) {
  temp_folder folder;
  std::string text;
  for (int i = 0; i <= 200000; ++i) text += "mening " + std::to_string(i) + "\n";
  build(folder, text + "  sista svaret\n");
  const struct {
    std::vector<std::string> arguments;
    std::string note;
    std::string said;
    std::string data_end;
  } cases[] = {
      {{"webb", "minne.bin"},
       "Sidan rymmer de f\xC3\xB6rsta 200\xC2\xA0" "000 av 200\xC2\xA0" "002 meningarna",
       "samtal-minne: sidan rymmer de f\xF6rsta 200000 av 200002 meningarna; ta med fler med "
       "--max N\n",
       "1,\"mening 199999\"],\"rest\":[[0,1,2]]}"},
      {{"webb", "--max", "3", "minne.bin"},
       "Sidan rymmer de f\xC3\xB6rsta 3 av 200\xC2\xA0" "002 meningarna", "",
       "{\"s\":[0,\"mening 0\",1,\"mening 1\",1,\"mening 2\"],\"rest\":[[0,199998,199999]]}"},
      {{"webb", "--max", "300000", "minne.bin"}, "", "",
       "1,\"mening 200000\",0,\"sista svaret\"],\"rest\":[]}"},
  };
  for (const auto& c : cases) {
    const auto run = minne(folder, c.arguments);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, c.said);
    const std::string data = data_of(run.output);
    ASSERT_GE(data.size(), c.data_end.size());
    EXPECT_EQ(data.substr(data.size() - c.data_end.size()), c.data_end);
    EXPECT_NE(run.output.find("<span id=\"meningar\">200\xC2\xA0" "002 meningar</span>"),
              std::string::npos);
    EXPECT_EQ(run.output.find("id=\"avkortad\"") != std::string::npos, !c.note.empty());
    if (!c.note.empty()) {
      EXPECT_NE(run.output.find(c.note), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace samtal
