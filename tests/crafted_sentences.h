// Sentences crafted against an unkeyed hash, for the tests and benchmarks of
// the lookup index: all of them hash, under 64-bit FNV-1a with a final
// 64-bit mix and no secret, to values whose low 18 bits are below 256. In a
// hash table of up to 2^18 slots with linear probing and that hash, they all
// start in the first 256 slots and pile up into one run, so that adding or
// looking up each one walks past nearly all the others.
#ifndef SAMTAL_TESTS_CRAFTED_SENTENCES_H
#define SAMTAL_TESTS_CRAFTED_SENTENCES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace samtal::testing {

// The unkeyed hash the sentences are crafted against.
std::uint64_t unkeyed_hash(std::string_view text);

// `count` different crafted sentences of five letters, digits, blanks or
// dashes each (at most a million), always the same ones in the same order.
std::vector<std::string> crafted_sentences(std::size_t count);

// `count` different sentences of the same five characters, taken in order
// without regard to any hash.
std::vector<std::string> ordinary_sentences(std::size_t count);

}  // namespace samtal::testing

#endif
