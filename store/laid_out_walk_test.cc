// The walks of store/laid_out_walk.h give what a plain walk by the stack
// gives, however the tree's nodes lie in the arena: in record order, as a
// load lays them out; in record order but for a node far along; in any
// other order; and with the first node the last one handed out.
#include "store/laid_out_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "store/node_count.h"
#include "store/sentence_walk.h"

namespace samtal {
namespace {

// A tree's shape apart from the arena: each node's sibling, next and reply
// (indices, -1 for none). Node 0 is the first.
struct shape_node {
  int sibling = -1, next = -1, reply = -1;
};

std::vector<shape_node> random_shape(int size, std::mt19937& random) {
  std::vector<shape_node> shape(1);
  std::vector<int> depth{0};
  while (static_cast<int>(shape.size()) < size) {
    const int at = static_cast<int>(random() % shape.size());
    if (depth[at] > 60) continue;
    int* link[3] = {&shape[at].sibling, &shape[at].next, &shape[at].reply};
    int*& free_link = link[random() % 3];
    if (*free_link != -1) continue;
    *free_link = static_cast<int>(shape.size());
    shape.emplace_back();
    depth.push_back(depth[at] + 1);
  }
  return shape;
}

// The indices in record order: a node, its sibling subtree, its next
// subtree, its reply subtree.
std::vector<int> record_order(const std::vector<shape_node>& shape) {
  std::vector<int> order, pending{0};
  while (!pending.empty()) {
    const int at = pending.back();
    pending.pop_back();
    order.push_back(at);
    for (const int child : {shape[at].reply, shape[at].next, shape[at].sibling}) {
      if (child != -1) pending.push_back(child);
    }
  }
  return order;
}

// Makes the tree's nodes in the order `made` (indices), links them, and
// returns the first.
node_ref make(const std::vector<shape_node>& shape, const std::vector<int>& made) {
  std::vector<node_ref> ref(shape.size());
  for (const int at : made) ref[at] = new_node();
  const auto to = [&](int at) { return at == -1 ? no_node : ref[at]; };
  for (std::size_t at = 0; at < shape.size(); ++at) {
    node& n = *node_at(ref[at]);
    n.sibling = to(shape[at].sibling);
    n.next = to(shape[at].next);
    n.reply = to(shape[at].reply);
  }
  return ref[0];
}

struct measures {
  std::uint64_t nodes = 0, deepest = 0, sentences = 0;
  bool operator==(const measures&) const = default;
};

// By the shape itself, node by node.
measures measured(const std::vector<shape_node>& shape) {
  measures m;
  struct pending_node {
    int at;
    std::uint64_t depth;
    bool followed, first;
  };
  std::vector<pending_node> pending{{0, 0, true, true}};
  while (!pending.empty()) {
    const pending_node p = pending.back();
    pending.pop_back();
    const shape_node& n = shape[p.at];
    ++m.nodes;
    m.deepest = std::max(m.deepest, p.depth);
    if (p.followed && p.first) ++m.sentences;
    if (n.sibling != -1) pending.push_back({n.sibling, p.depth + 1, p.followed && p.first, true});
    if (n.next != -1) pending.push_back({n.next, p.depth + 1, p.followed, false});
    if (n.reply != -1) {
      pending.push_back({n.reply, p.depth + 1, p.followed && n.next == -1, true});
    }
  }
  return m;
}

TEST(laid_out_walk, every_layout_is_walked_as_the_stack_walks_it) {
  std::mt19937 random(24);
  for (const int size : {1, 2, 50, 20'000}) {
    const std::vector<shape_node> shape = random_shape(size, random);
    std::vector<int> in_order = record_order(shape);
    std::vector<int> one_late = in_order;  // one node made last
    if (size > 10'000) std::rotate(one_late.begin() + 9'000, one_late.begin() + 9'001, one_late.end());
    std::vector<int> shuffled = in_order;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<int> first_last = in_order;  // the first node made last
    std::rotate(first_last.begin(), first_last.begin() + 1, first_last.end());
    const measures expected = measured(shape);
    for (const std::vector<int>* made : {&in_order, &one_late, &shuffled, &first_last}) {
      const node_ref first = make(shape, *made);
      const measures walked{count_nodes(first), deepest_link(first), count_tree_sentences(first)};
      EXPECT_EQ(walked, expected) << size;
    }
  }
}

}  // namespace
}  // namespace samtal
