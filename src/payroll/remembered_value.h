// A value found once and held in a map for the rest of a run of reads that
// sees one unchanged file (the tax engine's kept tables, a W-2 box run).
#pragma once

// The value the map holds for the key; read, and held, when new. Not
// remembering, it is read each time and the map is left alone.
template <class Map, class Key, class Read>
typename Map::mapped_type RememberedValue(bool remembering, Map& map, const Key& key, Read read) {
  if (!remembering) return read();
  const auto found = map.find(key);
  if (found != map.end()) return found->second;
  return map[key] = read();
}
