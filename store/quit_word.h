// The word that ends a conversation. It is never filed: not when it is typed,
// and not when it stands as a line of a text of dialogues.
#ifndef SAMTAL_STORE_QUIT_WORD_H
#define SAMTAL_STORE_QUIT_WORD_H

namespace samtal {

inline constexpr const char quit_word[] = "avsluta";

}  // namespace samtal

#endif
