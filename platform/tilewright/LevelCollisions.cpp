/*
 * Passes Box2D contacts on to callbacks kept per ordered pair of tags. Registering fills the begin
 * or the end half of the pair's entry; the world then calls BeginContact or EndContact, and
 * dispatch finds the sprites through the bodies' user data and calls the matching halves.
 */
#include "LevelCollisions.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "LevelSprite.h"

// The order counts: (1, 2) and (2, 1) are separate entries, and one contact can call both. The
// pointer holds only until entries_ next changes size.
LevelCollisions::Entry* LevelCollisions::find(int tagA, int tagB) {
  for (Entry& e : entries_)
    if (e.tagA == tagA && e.tagB == tagB) return &e;
  return nullptr;
}

void LevelCollisions::registerBeginCollision(int tagA, int tagB, LevelCollisionCallback callback) {
  if (Entry* e = find(tagA, tagB))
    e->begin = std::move(callback);
  else
    entries_.push_back(Entry{tagA, tagB, std::move(callback), {}});
}

void LevelCollisions::registerEndCollision(int tagA, int tagB, LevelCollisionCallback callback) {
  if (Entry* e = find(tagA, tagB))
    e->end = std::move(callback);
  else
    entries_.push_back(Entry{tagA, tagB, {}, std::move(callback)});
}

void LevelCollisions::cancelCollision(int tagA, int tagB) {
  std::erase_if(entries_, [&](const Entry& e) { return e.tagA == tagA && e.tagB == tagB; });
}

void LevelCollisions::BeginContact(b2Contact* contact) { dispatch(contact, true); }

void LevelCollisions::EndContact(b2Contact* contact) { dispatch(contact, false); }

void LevelCollisions::dispatch(b2Contact* contact, bool begin) {
  auto* a = reinterpret_cast<LevelSprite*>(contact->GetFixtureA()->GetBody()->GetUserData().pointer);
  auto* b = reinterpret_cast<LevelSprite*>(contact->GetFixtureB()->GetBody()->GetUserData().pointer);
  if (!a || !b) return;
  // Copy the callbacks first: a callback may register or cancel others.
  std::vector<std::pair<LevelCollisionCallback, LevelContact>> calls;
  for (const Entry& e : entries_) {
    const LevelCollisionCallback& callback = begin ? e.begin : e.end;
    if (!callback) continue;
    // For an entry (1, 2) and a contact whose sprite a has tag 2 and b tag 1, the second branch
    // swaps them. With equal tags the else keeps the callback to one call.
    if (a->getLevelTag() == e.tagA && b->getLevelTag() == e.tagB)
      calls.push_back({callback, {a, b, contact}});
    else if (b->getLevelTag() == e.tagA && a->getLevelTag() == e.tagB)
      calls.push_back({callback, {b, a, contact}});
  }
  for (auto& [callback, info] : calls) callback(info);
}
