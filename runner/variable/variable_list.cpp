/*
 * Stores values in 64 chained buckets, the low six bits of a node's hash choosing the bucket. The
 * hash is made differently for ids, names and other values, so each finder must derive it the way
 * the node was made. Nodes are taken from and returned to one free list shared by all lists; the
 * node makers only build, and CVariableList::Link hands the node to a list.
 * VariableList_InstallObjectOps offers the same operations to the object runtime as a table of
 * functions.
 */
#include "variable/variable_list.h"

#include <cstring>

#include "core/crc32.h"
#include "core/memory_manager.h"
#include "value/ref_array.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "object/lm_object_base.h"
#include "variable/variable_access.h"
#include "variable/variable_names.h"

bool g_ReportMissingVariables = false;

namespace {

// Released nodes of every list; reused before any new node is made and never given back.
CVariableList_Node* g_FreeNodes = nullptr;
int64_t g_FreeNodeCount = 0;

// Gives the same starting state for a reused and a new node: unlinked, key undefined, value the
// real 0.0. Callers rely on this to write the key without releasing it first.
CVariableList_Node* TakeNode() {
  CVariableList_Node* node = g_FreeNodes;
  if (node) {
    g_FreeNodes = node->freeLink;
    --g_FreeNodeCount;
  } else {
    node = static_cast<CVariableList_Node*>(MM_AllocClear(sizeof(CVariableList_Node)));
  }
  node->chain = nullptr;
  node->freeLink = nullptr;
  // Initialising without a release is enough, because GiveNode has already released both values of
  // a reused node and a new one is zeroed memory.
  ScriptValue_InitUndefined(&node->key);
  ScriptValue_InitReal(&node->value, 0.0);
  node->hash = 0;
  return node;
}

// The node must already be out of its bucket, and the caller must have saved chain if it still
// needs it, because both links are overwritten here.
void GiveNode(CVariableList_Node* node) {
  ScriptValue_Release(&node->key);
  ScriptValue_Release(&node->value);
  node->chain = nullptr;
  node->freeLink = g_FreeNodes;
  g_FreeNodes = node;
  ++g_FreeNodeCount;
}

}  // namespace

int64_t VariableList_FreeNodes() { return g_FreeNodeCount; }

CVariableList_Node* CVariableList_Node::Set(const ScriptValue* keyValue, const ScriptValue* newValue) {
  // Meant for a node that is in no list: clearing chain on a linked one would cut off the rest of
  // its bucket.
  chain = nullptr;
  freeLink = nullptr;
  // Each old value is released before its copy is made, so keyValue and newValue must not point at
  // this node's own key and value.
  ScriptValue_Release(&key);
  ScriptValue_CopyFresh(&key, keyValue);
  ScriptValue_Release(&value);
  ScriptValue_CopyFresh(&value, newValue);
  hash = ScriptValue_Hash(&key);
  return this;
}

CVariableList::CVariableList() : buckets{}, count(0) {}

CVariableList::~CVariableList() { Clear(); }

CVariableList_Node* CVariableList::FindById(int32_t id) const {
  // Id 100003 AND 63 is 35, the bucket where CVariableList_NewIdNode's hash puts it. The compare
  // reads the key as an integer without checking its kind, so a list searched by id must hold id
  // keys.
  for (CVariableList_Node* n = buckets[static_cast<uint32_t>(id) & 63u]; n; n = n->chain)
    if (n->key.i32 == id) return n;
  return nullptr;
}

bool CVariableList::GetById(int32_t id, int32_t index, ScriptValue* out) {
  // Cleared so that an error left by an earlier array access is not taken for one of this read.
  Array_LastError.flag = false;
  Variable_InstanceNotFound = false;
  if (CVariableList_Node* node = FindById(id)) return ScriptValue_ReadElement(out, &node->value, index);
  // A miss adds no node. Whatever out held is released, so it must be an initialised value on
  // entry.
  ScriptValue_Release(out);
  if (g_ReportMissingVariables) {
    ScriptValue_InitReal(out, 12345678.9);
    return false;
  }
  ScriptValue_InitReal(out, 0.0);
  return true;
}

void CVariableList::SetById(int32_t id, int32_t index, ScriptValue* value) {
  Array_LastError.flag = false;
  CVariableList_Node* node = FindById(id);
  // The new node is linked before the write and holds 0.0 until then.
  if (!node) node = Link(CVariableList_NewIdNode(id));
  ScriptValue_WriteElement(&node->value, value, index);
}

CVariableList_Node* CVariableList::FindByName(const char* name) const { return FindByName(name, CRC32_String(name)); }

CVariableList_Node* CVariableList::FindByName(const char* name, uint32_t hash) const {
  for (CVariableList_Node* n = buckets[hash & 63u]; n; n = n->chain) {
    // The hash test spares most string compares, and strcmp settles two names with the same
    // CRC-32. The kind is checked before str is followed, as other kinds hold no string there.
    if (n->hash == hash && n->key.kind == KIND_STRING && n->key.str && n->key.str->text &&
        std::strcmp(n->key.str->text, name) == 0)
      return n;
  }
  return nullptr;
}

CVariableList_Node* CVariableList::FindByValue(ScriptValue* value) const {
  uint32_t hash = ScriptValue_Hash(value);
  // The epsilon does not widen the search: two reals that differ by less than it still match only
  // if their hashes are equal.
  for (CVariableList_Node* n = buckets[hash & 63u]; n; n = n->chain)
    if (n->hash == hash && ScriptValue_Compare(&n->key, value, g_MathEpsilon) == 0) return n;
  return nullptr;
}

CVariableList_Node* CVariableList::Link(CVariableList_Node* node) {
  // The hash must be final by now, since Remove uses it to find the bucket again. Duplicates are
  // not checked for: a second node with the same key goes in front and hides the older one.
  CVariableList_Node** head = &buckets[node->hash & 63u];
  node->chain = *head;
  *head = node;
  ++count;
  return node;
}

void CVariableList::Remove(CVariableList_Node* node) {
  // p is the link that leads to the node, either the bucket head or a chain field, so the first
  // node needs no special case. A node that is not in the bucket leaves list and count unchanged.
  for (CVariableList_Node** p = &buckets[node->hash & 63u]; *p; p = &(*p)->chain) {
    if (*p != node) continue;
    *p = node->chain;
    --count;
    GiveNode(node);
    return;
  }
}

void CVariableList::Clear() {
  for (auto& head : buckets) {
    while (head) {
      // Saved first, because GiveNode clears chain.
      CVariableList_Node* next = head->chain;
      GiveNode(head);
      head = next;
    }
  }
  count = 0;
}

void CVariableList::CopyFrom(const CVariableList* other) {
  // This empties the target before anything is copied, so other must be a different list. Link
  // adds at the head, so a chain A, B, C becomes C, B, A in the copy.
  Clear();
  for (CVariableList_Node* head : other->buckets)
    for (CVariableList_Node* p = head; p; p = p->chain) Link(CVariableList_CopyNode(p));
}

void CVariableList::MarkValues(uint8_t* marks, int32_t length) const {
  for (CVariableList_Node* head : buckets)
    for (CVariableList_Node* n = head; n; n = n->chain) {
      GC_MarkValue(&n->key, marks, length);
      GC_MarkValue(&n->value, marks, length);
    }
}

CVariableList_Node* CVariableList_NewIdNode(int32_t id) {
  CVariableList_Node* node = TakeNode();
  ScriptValue_InitInt32(&node->key, id);
  // Just the bucket number, which is enough because FindById compares the key and not the hash.
  node->hash = static_cast<uint32_t>(id) & 63u;
  return node;
}

CVariableList_Node* CVariableList_NewNameNode(const char* name) {
  CVariableList_Node* node = TakeNode();
  ScriptValue_InitString(&node->key, name);
  node->key.flags = 0;
  node->hash = CRC32_String(name);
  return node;
}

CVariableList_Node* CVariableList_NewNodeForKey(const ScriptValue* key) {
  CVariableList_Node* node = TakeNode();
  ScriptValue_CopyFresh(&node->key, key);
  node->hash = ScriptValue_Hash(&node->key);
  return node;
}

CVariableList_Node* CVariableList_CopyNode(const CVariableList_Node* node) {
  CVariableList_Node* copy = TakeNode();
  ScriptValue_CopyFresh(&copy->key, &node->key);
  // The value is released because TakeNode set it to 0.0; the key was left undefined and needs no
  // release.
  ScriptValue_Release(&copy->value);
  ScriptValue_CopyFresh(&copy->value, &node->value);
  // Copied and not computed again, because an id node's hash is id AND 63, which ScriptValue_Hash
  // need not give.
  copy->hash = node->hash;
  return copy;
}

void CVariableList_Iterator::Start(const CVariableList* l) {
  list = l;
  endBucket = CVariableList::kBuckets;
  node = nullptr;
  // On an empty list the loop runs out with bucket 64 and node null, which is also how the end
  // looks to Next.
  for (bucket = 0; bucket < endBucket; ++bucket)
    if ((node = list->buckets[bucket])) return;
}

// To remove the current node, call Next before removing it, since GiveNode clears the chain that
// is followed here. Past the end, further calls keep node null.
CVariableList_Iterator& CVariableList_Iterator::Next() {
  if (node && node->chain) {
    node = node->chain;
    return *this;
  }
  node = nullptr;
  while (++bucket < endBucket)
    if ((node = list->buckets[bucket])) break;
  return *this;
}

void VariableList_InstallObjectOps() {
  VariableListOps ops;
  ops.create = [] { return new CVariableList(); };
  ops.destroy = [](CVariableList* list) { delete list; };
  ops.copy = [](CVariableList* to, const CVariableList* from) { to->CopyFrom(from); };
  ops.clear = [](CVariableList* list) {
    if (list->count > 0) list->Clear();
  };
  ops.mark = [](const CVariableList* list, uint8_t* marks, int32_t length) { list->MarkValues(marks, length); };
  ops.findName = [](CVariableList* list, const char* name) -> ScriptValue* {
    CVariableList_Node* node = list->FindByName(name);
    return node ? &node->value : nullptr;
  };
  ops.findNameHashed = [](CVariableList* list, const char* name, uint32_t hash) -> ScriptValue* {
    CVariableList_Node* node = list->FindByName(name, hash);
    return node ? &node->value : nullptr;
  };
  ops.findValue = [](CVariableList* list, ScriptValue* key) -> ScriptValue* {
    CVariableList_Node* node = list->FindByValue(key);
    return node ? &node->value : nullptr;
  };
  ops.addName = [](CVariableList* list, const char* name) -> ScriptValue* {
    // Adds without looking for the name, so the caller should have searched first. The value
    // becomes unset in place of the node's 0.0.
    CVariableList_Node* node = list->Link(CVariableList_NewNameNode(name));
    ScriptValue_Release(&node->value);
    ScriptValue_InitUnset(&node->value);
    return &node->value;
  };
  ops.addSharedName = [](CVariableList* list, RefString* name, uint32_t hash) -> ScriptValue* {
    CVariableList_Node* node = TakeNode();
    // The node shares the caller's string and takes its own reference, which the release of the
    // key in GiveNode gives back. The hash must be the name's CRC-32, or searches by name will
    // miss the node.
    ++name->refCount;
    node->key.str = name;
    node->key.kind = KIND_STRING;
    node->hash = hash;
    list->Link(node);
    ScriptValue_Release(&node->value);
    ScriptValue_InitUnset(&node->value);
    return &node->value;
  };
  ops.removeName = [](CVariableList* list, const char* name) {
    CVariableList_Node* node = list->FindByName(name);
    if (!node) return false;
    list->Remove(node);
    return true;
  };
  ops.next = [](const CVariableList* list, VariableListCursor* cursor, const ScriptValue** key, ScriptValue** value) {
    // A fresh cursor needs node null and bucket -1: the loop adds one before it looks, so starting
    // at 0 would skip the first bucket.
    auto* node = static_cast<CVariableList_Node*>(cursor->node);
    node = node ? node->chain : nullptr;
    while (!node && ++cursor->bucket < CVariableList::kBuckets) node = list->buckets[cursor->bucket];
    cursor->node = node;
    if (!node) return false;
    *key = &node->key;
    *value = &node->value;
    return true;
  };
  ops.slotOfName = [](bool isGlobalObject, const char* name) {
    return Code_Variable_FindNameForObject(isGlobalObject, name);
  };
  ops.nameOfSlot = [](int32_t slot) {
    return Code_Variable_GetName(nullptr, VARIABLE_SCOPE_INSTANCE, VARIABLE_ID_USER_BASE + slot);
  };
  g_VariableListOps = ops;
}
