// A node supply for the fuzz targets. It takes the place of the store's own
// (store/node.cc is not linked into them): nodes come from blocks that are
// kept for the whole run and handed out again after every input, so a run of
// millions of inputs uses no more memory than its largest input.
#ifndef SAMTAL_FUZZ_NODE_POOL_H
#define SAMTAL_FUZZ_NODE_POOL_H

namespace samtal::fuzzing {

// Empties the store: memory_root becomes null and every node handed out so
// far may be handed out again. No node from before may be used after it.
void forget_all_nodes();

}  // namespace samtal::fuzzing

#endif
