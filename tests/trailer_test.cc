// Memories beyond the format's limit, through the real program: the trailer
// a save writes after the records, the load that places the records by it,
// and the load of a file whose trailer is damaged or cut short.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "memory_file/record_format.h"
#include "store/node.h"
#include "store/sentence.h"
#include "tests/memory_file_fixtures.h"
#include "tests/program_texts.h"
#include "tests/run_program.h"
#include "tests/test_memory.h"

namespace samtal {
namespace {

using testing::read_file;
using testing::record;
using testing::run_samtal;
using testing::saved_bytes;
using testing::temp_folder;
using testing::write_file;

using namespace testing::texts;

std::string little_endian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

std::uint32_t crc_of(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uInt>(bytes.size())));
}

// Twenty top-level sentences 'meni|ng10' to 'meni|ng29': in record order
// each sentence's first chunk, then its siblings, then its second chunk.
std::string twenty_sentences() {
  std::vector<double> keys{first_key};
  while (keys.size() < 20) keys.push_back(sibling_key(keys.back()));
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += record(keys[i], "meni");
  for (int i = 19; i >= 0; --i) {
    bytes += record(next_key(keys[i]), "ng" + std::to_string(10 + i));
  }
  return bytes;
}

// The file of 'sist', then the twenty sentences twice: 41 sentences, 81
// records, and the trailer. In record order: the first chunks, then the
// second chunks from the last sentence back.
std::string forty_one_sentences() {
  std::vector<double> keys{first_key};
  while (keys.size() < 41) keys.push_back(sibling_key(keys.back()));
  std::string records = record(keys[0], "sist");
  for (int i = 1; i <= 40; ++i) records += record(keys[i], "meni");
  for (int i = 40; i >= 1; --i) {
    records += record(next_key(keys[i]), "ng" + std::to_string(10 + (i - 1) % 20));
  }
  // Three bits a record: bit 0 a sibling, bit 1 a next. 'sist' has a
  // sibling, the first chunks after it a sibling and a next, the last one a
  // next alone; no other record has a link. 243 bits in 31 bytes, the five
  // high bits of the last byte unused.
  std::string shape(31, '\0');
  const auto set = [&](int bit) {
    shape[bit / 8] = static_cast<char>(shape[bit / 8] | (1 << (bit % 8)));
  };
  set(0);
  for (int i = 1; i < 40; ++i) {
    set(3 * i);
    set(3 * i + 1);
  }
  set(3 * 40 + 1);
  return records + std::string(8, '\0') + "form" + '\0' + shape +
         little_endian(81, 8) + little_endian(crc_of(shape), 4) + "sam1";
}

TEST(trailer, a_save_beyond_the_limit_writes_it_byte_for_byte) {
  temp_folder folder;
  write_file(folder / "lista.bin", twenty_sentences());
  write_file(folder / "sist.bin", record(first_key, "sist"));
  const auto run = run_samtal(folder.path, "1 sist 1 lista 1 lista 3 kopia 4");
  const std::string load = load_prompt + reading + menu;
  // The trailer keeps every place: the save says what any save says.
  EXPECT_EQ(run.output, menu + load + load + load + save_prompt + saved(81) + menu);
  EXPECT_EQ(read_file(folder / "kopia.bin"), forty_one_sentences());

  // Loaded alone, the file gives back the memory that saved it.
  const auto again = run_samtal(folder.path, "1 kopia 3 igen 4");
  EXPECT_EQ(again.output, menu + load + save_prompt + saved(81) + menu);
  EXPECT_EQ(read_file(folder / "igen.bin"), forty_one_sentences());
}

// Forty sessions, each of which loads the memory, opens with a new sentence
// (which the program does not know), answers the sentence the program then
// opens with, and saves. The test follows the memory in a tree of its own,
// filing what each session's output shows was filed.
TEST(trailer, a_memory_built_over_forty_sessions_reads_back_whole) {
  temp_folder folder;
  link model = no_node;
  std::vector<std::string> sentences;
  std::uint64_t nodes = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string sentence = "mening " + std::to_string(10 + i);  // 3 chunks
    const std::string answer = "svar " + std::to_string(10 + i);      // 2 chunks
    const auto run = run_samtal(folder.path, "1 minne\n2\n" + sentence + "\n" +
                                                 answer + "\navsluta\nminne\n");
    ASSERT_EQ(run.exit_status, 0);
    find_or_add_sentence(&model, sentence);
    sentences.push_back(sentence);
    nodes += 5;
    const std::string start = menu + load_prompt + (i == 0 ? not_found : reading) +
                              menu + prompt + no_reply + ">";
    ASSERT_EQ(run.output.substr(0, start.size()), start) << "session " << i;
    // The sentence the program opened with, which the answer now follows.
    const std::string opened =
        run.output.substr(start.size(), run.output.find(prompt, start.size()) - start.size());
    ASSERT_NE(std::find(sentences.begin(), sentences.end(), opened), sentences.end())
        << "session " << i << ": " << opened;
    find_or_add_reply(find_or_add_sentence(&model, opened), answer);
    const std::string talk = start + opened + prompt + no_reply + prompt +
                             save_prompt + saved(nodes);
    ASSERT_EQ(run.output, talk + goodbye) << "session " << i;
    // Every session's file holds exactly the memory built so far.
    ASSERT_EQ(read_file(folder / "minne.bin"), saved_bytes(model)) << "session " << i;
  }
  const std::string memory = read_file(folder / "minne.bin");
  ASSERT_EQ(memory.substr(memory.size() - 4), "sam1");

  // Loaded and saved again, it gives the same bytes.
  const auto resaved = run_samtal(folder.path, "1 minne 3 kopia 4");
  EXPECT_EQ(resaved.output, menu + load_prompt + reading + menu + save_prompt +
                                saved(nodes) + menu);
  EXPECT_EQ(read_file(folder / "kopia.bin"), memory);

  // Every sentence, those beyond the limit too, is found at its place and
  // answered with one of its own replies; nothing new is learnt.
  for (const std::string& sentence : sentences) {
    const auto run = run_samtal(folder.path, "1 minne\n2\n" + sentence +
                                                 "\navsluta\nsamtal\n");
    const node* last = node_at(*find_or_add_sentence(&model, sentence));
    const std::string start = menu + load_prompt + reading + menu + prompt;
    const std::string end = prompt + save_prompt + saved(nodes) + goodbye;
    ASSERT_GE(run.output.size(), start.size() + end.size()) << sentence;
    EXPECT_EQ(run.output.substr(0, start.size()), start) << sentence;
    EXPECT_EQ(run.output.substr(run.output.size() - end.size()), end) << sentence;
    const std::string answer = run.output.substr(
        start.size(), run.output.size() - start.size() - end.size());
    std::vector<std::string> own;
    for (link r = last->reply; r != no_node; r = node_at(r)->sibling) {
      std::string text = ">";
      link at = r;
      print_sentence(&at, text);
      own.push_back(text);
    }
    if (own.empty()) {
      // No reply known: the program then opens with one of the sentences.
      EXPECT_EQ(answer.rfind(no_reply + ">", 0), 0u) << sentence << ": " << answer;
    } else {
      EXPECT_NE(std::find(own.begin(), own.end(), answer), own.end())
          << sentence << ": " << answer;
    }
    EXPECT_EQ(read_file(folder / "samtal.bin"), memory) << sentence;
  }
}

// A load of `file` and a save of what it loaded, beside the same for
// `reference`: the program must say and save the same, but for `said`
// after "Läser från fil...".
void expect_loaded_as(const std::string& what, const std::string& file,
                      const std::string& reference, const std::string& said) {
  temp_folder folder;
  write_file(folder / "fil.bin", file);
  write_file(folder / "ref.bin", reference);
  const auto run = run_samtal(folder.path, "1 fil 3 ut 4");
  const auto expected = run_samtal(folder.path, "1 ref 3 refut 4");
  const std::string start = menu + load_prompt + reading;
  ASSERT_EQ(expected.output.substr(0, start.size()), start) << what;
  EXPECT_EQ(run.output, start + said + expected.output.substr(start.size())) << what;
  EXPECT_EQ(read_file(folder / "ut.bin"), read_file(folder / "refut.bin")) << what;
}

TEST(trailer, a_damaged_trailer_is_not_read_and_the_records_load_by_their_keys) {
  const std::string good = forty_one_sentences();
  const std::size_t records_size = 81 * record_size;
  const std::size_t shape_at = records_size + 13;
  const std::size_t crc_at = good.size() - 8;
  const auto with = [&](std::size_t at, const std::string& bytes) {
    std::string file = good;
    file.replace(at, bytes.size(), bytes);
    return file;
  };
  // The shape's byte `at` changed to `value`, the checksum made to fit.
  const auto with_shape_byte = [&](std::size_t at, unsigned char value) {
    std::string file = good;
    file[shape_at + at] = static_cast<char>(value);
    return file.replace(crc_at, 4,
                        little_endian(crc_of(file.substr(shape_at, 31)), 4));
  };
  const auto shape_byte = [&](std::size_t at) {
    return static_cast<unsigned char>(good[shape_at + at]);
  };
  // Other records of 81 nodes, within the limit: 27 sentences of three
  // chunks.
  std::string other_records;
  {
    std::vector<double> keys{first_key};
    while (keys.size() < 27) keys.push_back(sibling_key(keys.back()));
    for (int i = 0; i < 27; ++i) other_records += record(keys[i], "abcd");
    for (int i = 26; i >= 0; --i) {
      other_records += record(next_key(keys[i]), "efgh") +
                       record(next_key(next_key(keys[i])), std::to_string(i));
    }
  }
  const std::string tiny = record(first_key, "hej") + record(0.0, "form") +
                           std::string(12, '\0') + "sam1";
  const struct {
    const char* what;
    std::string file;
    std::string fault;  // the first failed check, as samtal-minne reports it
    int status = 1;     // kontrollera's: the load does not read back whole
  } cases[] = {
      {"the file is shorter than 43 bytes", tiny, "filen \xE4r kortare \xE4n 43 byte"},
      {"the footer's n is 0", with(good.size() - 16, little_endian(0, 8)),
       "till\xE4gget anger 0 poster"},
      {"the size is not that of the footer's n",
       with(good.size() - 16, little_endian(82, 8)),
       "filens storlek passar inte 82 poster med till\xE4gg"},
      {"the footer's n makes the size overflow",
       with(good.size() - 16, little_endian(~std::uint64_t{0}, 8)),
       "filens storlek passar inte 18446744073709551615 poster med till\xE4gg"},
      {"the end record's key is not 0.0", with(records_size, "\x01"),
       "slutposten efter posterna \xE4r fel"},
      {"the end record's text is not 'form'", with(records_size + 9, "a"),
       "slutposten efter posterna \xE4r fel"},
      {"the checksum does not fit",
       with(crc_at + 1, std::string(1, static_cast<char>(good[crc_at + 1] ^ 0x10))),
       "till\xE4ggets kontrollsumma st\xE4mmer inte"},
      {"an unused bit of the shape is set",
       with_shape_byte(30, static_cast<unsigned char>(shape_byte(30) | 0x80)),
       "oanv\xE4nda bitar sist i till\xE4gget \xE4r inte 0"},
      {"the shape ends before the records",
       with_shape_byte(0, static_cast<unsigned char>(shape_byte(0) & ~1)),
       "till\xE4gget beskriver inte exakt 81 poster"},
      {"the shape wants more records than there are",
       with_shape_byte(30, static_cast<unsigned char>(shape_byte(30) | 0x04)),
       "till\xE4gget beskriver inte exakt 81 poster"},
      {"the first key is not above 0.0",
       with(0, record(-first_key, "").substr(0, 8)),
       "f\xF6rsta nyckeln \xE4r inte st\xF6rre \xE4n 0"},
      {"a record's key is not the one its place gives",
       with(5 * record_size, record(0.5, "").substr(0, 8)),
       "post 6 har inte den nyckel som till\xE4gget ger den"},
      // Records within the limit, whose keys alone place them: the file
      // reads back whole all the same.
      {"the records changed and the trailer stayed", with(0, other_records),
       "post 28 har inte den nyckel som till\xE4gget ger den", 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.file.substr(c.file.size() - 4), "sam1") << c.what;
    // What the records alone load: the file up to its trailer.
    const std::size_t records_end = c.file.size() == tiny.size() ? record_size : records_size;
    expect_loaded_as(c.what, c.file, c.file.substr(0, records_end), faulty_trailer);
    temp_folder folder;
    write_file(folder / "fil.bin", c.file);
    const auto check = testing::run_command(folder.path, SAMTAL_MINNE_PROGRAM,
                                            {"kontrollera", "fil.bin"});
    EXPECT_NE(check.output.find("\ntill\xE4gg: st\xE4mmer inte (" + c.fault +
                                "); posterna l\xE4ses efter sina nycklar\n"),
              std::string::npos)
        << c.what << '\n' << check.output;
    EXPECT_EQ(check.exit_status, c.status) << c.what;
  }
}

TEST(trailer, a_file_cut_short_in_its_trailer_loads_its_records_without_a_warning) {
  const std::string good = forty_one_sentences();
  const std::size_t records_size = 81 * record_size;
  for (const std::size_t size :
       {records_size + 5, records_size + 13, records_size + 13 + 10,
        good.size() - 16, good.size() - 10, good.size() - 3, good.size() - 1}) {
    expect_loaded_as("cut to " + std::to_string(size) + " bytes",
                     good.substr(0, size), good.substr(0, records_size), "");
  }
}

TEST(trailer, a_memory_within_the_limit_is_the_records_alone) {
  temp_folder folder;
  // Thirty-four sentences of eight characters: the last one's second chunk
  // lies 34 links deep, and still every record comes back at its place.
  std::vector<double> keys{first_key};
  while (keys.size() < 34) keys.push_back(sibling_key(keys.back()));
  std::string bytes;
  for (int i = 0; i < 34; ++i) bytes += record(keys[i], "meni");
  for (int i = 33; i >= 0; --i) {
    bytes += record(next_key(keys[i]), "ng" + std::to_string(10 + i));
  }
  write_file(folder / "lista.bin", bytes);
  write_file(folder / "tjugo.bin", twenty_sentences());
  const auto run = run_samtal(folder.path, "1 lista 3 kopia 4");
  EXPECT_EQ(run.output,
            menu + load_prompt + reading + menu + save_prompt + saved(68) + menu);
  EXPECT_EQ(read_file(folder / "kopia.bin"), bytes);
  const auto twenty = run_samtal(folder.path, "1 tjugo 3 kopia 4");
  EXPECT_EQ(read_file(folder / "kopia.bin"), twenty_sentences());
}

}  // namespace
}  // namespace samtal
