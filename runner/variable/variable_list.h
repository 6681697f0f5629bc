// A small hash list of values keyed by variable id, by name or by any value: the named
// variables of objects of the object runtime.
#pragma once
#include <cstdint>
#include "value/script_value.h"

class IBuffer;

// Nodes let go by every list, kept for the next one made (heap blocks no list holds).
int64_t VariableList_FreeNodes();

struct CVariableList_Node {
  CVariableList_Node* chain;     // next node of the same bucket
  CVariableList_Node* freeLink;  // next node on the free-node list while free
  ScriptValue key;               // id (KIND_INT32), name (KIND_STRING) or any value
  ScriptValue value;
  uint32_t hash;

  // Clears both links, replaces key and value with copies; hash = the key's value hash.
  CVariableList_Node* Set(const ScriptValue* keyValue, const ScriptValue* newValue);
};

class CVariableList {
 public:
  static constexpr int kBuckets = 64;

  CVariableList();
  virtual ~CVariableList();  // clears the list
  CVariableList(const CVariableList&) = delete;
  CVariableList& operator=(const CVariableList&) = delete;

  // Reads the id's value (element `index`); a missing id reads the real 0.0 and true, or under
  // the missing-variable option 12345678.9 and false.
  bool GetById(int32_t id, int32_t index, ScriptValue* out);
  // Finds or adds the id's node and writes the value into it (element `index`).
  void SetById(int32_t id, int32_t index, ScriptValue* value);
  CVariableList_Node* FindById(int32_t id) const;
  bool ContainsId(int32_t id) const { return FindById(id) != nullptr; }
  // The node whose key is the string `name` (CRC-32 hash, byte comparison), or null.
  CVariableList_Node* FindByName(const char* name) const;
  // The same with the name's CRC-32 already known.
  CVariableList_Node* FindByName(const char* name, uint32_t hash) const;
  // The node whose key equals `value` (value hash, comparison with the math epsilon), or null.
  CVariableList_Node* FindByValue(ScriptValue* value) const;
  // Puts the node at the head of its bucket; count + 1.
  CVariableList_Node* Link(CVariableList_Node* node);
  // Unlinks the node, releases key and value and puts it on the free-node list; count - 1.
  void Remove(CVariableList_Node* node);
  // Removes every node.
  void Clear();
  // Makes this list a copy of `other`, bucket by bucket in chain order.
  void CopyFrom(const CVariableList* other);
  // Marks the objects held by keys and values (collector).
  void MarkValues(uint8_t* marks, int32_t length) const;

  CVariableList_Node* buckets[kBuckets];
  int32_t count;
};

// A free or new node keyed by the id (KIND_INT32), value the real 0.0, hash = id AND 63.
CVariableList_Node* CVariableList_NewIdNode(int32_t id);
// A free or new node keyed by a copy of the name, value the real 0.0, hash = CRC-32 of the name.
CVariableList_Node* CVariableList_NewNameNode(const char* name);
// A free or new node keyed by a copy of `key`, hash = its value hash; the caller sets the value.
CVariableList_Node* CVariableList_NewNodeForKey(const ScriptValue* key);
// A free or new node holding copies of the node's key, value and hash.
CVariableList_Node* CVariableList_CopyNode(const CVariableList_Node* node);

// Iterator over a list: current node, current bucket, end bucket.
struct CVariableList_Iterator {
  CVariableList_Node* node;
  int32_t bucket;
  int32_t endBucket;
  const CVariableList* list;
  // Starts at the first node of the first non-empty bucket.
  void Start(const CVariableList* l);
  // Next node of the chain, else the first node of the next non-empty bucket; node null at the end.
  CVariableList_Iterator& Next();
};

// The game option that makes a read of a missing variable fail (12345678.9 and false).
extern bool g_ReportMissingVariables;

// Gives objects of the object runtime their named-variable lists.
void VariableList_InstallObjectOps();
