// The collision tree: an R-tree of instance bounding boxes (at most 6 and at least 2 branches
// per node, quadratic split), used by the collision pass when the game's options switch it on,
// and the two maintenance lists that keep it current: instances whose box moved since the last
// collision pass and instances whose box must be recomputed before the tree is read.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

class CInstance;

struct TreeRect {
  int32_t minX, minY, maxX, maxY;
};

class CollisionRTree {
 public:
  static constexpr int kMax = 6, kMin = 2;
  CollisionRTree();
  void Insert(const TreeRect& rect, CInstance* instance);
  // False when no entry of the instance overlaps the rectangle.
  bool Remove(const TreeRect& rect, CInstance* instance);
  // Visits every entry whose rectangle overlaps the query (edges included) until visit answers
  // false; the number of entries visited.
  template <class Visit>
  int Search(const TreeRect& query, Visit visit) const {
    int hits = 0;
    SearchNode(root_, query, visit, &hits);
    return hits;
  }
  // Levels above the leaves.
  int Height() const { return root_->level; }
  // The rectangle covering every entry (all zero when empty).
  TreeRect Cover() const;
  int Count() const { return count_; }

 private:
  struct Node;
  struct Branch {
    TreeRect rect;
    Node* child;
    CInstance* instance;
  };
  struct Node {
    int count;
    int level;
    Branch branch[kMax];
  };

  Node* NewNode();
  void FreeNode(Node* node);
  bool InsertRec(const Branch& b, Node* node, Node** split, int level);
  void InsertAt(const Branch& b, int level);
  bool AddBranch(const Branch& b, Node* node, Node** split);
  void SplitNode(Node* node, const Branch& extra, Node** split);
  bool RemoveRec(const TreeRect& rect, CInstance* instance, Node* node, std::vector<Node*>* orphans);
  static TreeRect NodeCover(const Node* node);

  template <class Visit>
  static bool SearchNode(const Node* node, const TreeRect& q, Visit& visit, int* hits) {
    for (int i = 0; i < node->count; ++i) {
      const TreeRect& r = node->branch[i].rect;
      if (r.minX > q.maxX || q.minX > r.maxX || r.minY > q.maxY || q.minY > r.maxY) continue;
      if (node->level > 0) {
        if (!SearchNode(node->branch[i].child, q, visit, hits)) return false;
      } else {
        ++*hits;
        if (!visit(node->branch[i].instance)) return false;
      }
    }
    return true;
  }

  std::deque<Node> pool_;
  std::vector<Node*> free_;
  Node* root_;
  int count_ = 0;
};

// The runner-wide tree, or null while the option is off or nothing was added yet.
CollisionRTree* CollisionTree_Get();
// Whether the game's options use the tree (tests and benchmarks may switch it).
bool CollisionTree_Enabled();
void CollisionTree_SetEnabled(bool on);
// Installs the instance record's tree operations (bounding-box changes, removal).
void CollisionTree_InstallServices();
// Recomputes every live instance on the dirty list (re-filing it) and empties the list.
void CollisionTree_RefreshDirty();
// Puts the instance at the head of the moved list.
void CollisionTree_MarkMoved(CInstance* instance);
// Files every live instance of the current room in a new tree.
void CollisionTree_Build();
// Drops the tree and empties both lists.
void CollisionTree_Reset();
// Moves the moved list's instances, from the head, into `out` and empties the list.
void CollisionTree_TakeMoved(std::vector<CInstance*>* out);
// The normalised rectangle of an instance's bounding box.
TreeRect CollisionTree_RectOf(const CInstance* instance);
