#pragma once
// frame_loop.h: the order of one frame. HostWorld::step(real_dt) runs, in this order:
//
//  0. First frame only: the first scene (build index 0, or the one asked for) is created,
//     then every active object wakes and enables (awake, on_enable per component).
//  1. Starts: every component enabled since the last start pass gets start(), then joins the
//     per-frame lists of the hooks its class defines. Components enabled by a start() start too.
//  2. Clocks: frame counter + 1; unscaled delta = real_dt; delta = real_dt x time scale;
//     game time += delta; real time += real_dt. Waits asked for before this point become eligible.
//     The saved state's kept writes are tried again, without waiting for a lock.
//  3. Fixed steps of 0.02 s while the accumulated scaled time allows (at most 100 per frame),
//     each: fixed_update, then the physics step: bodies integrate, overlapping colliders are found
//     and pushed apart, then the step's buffered contact callbacks run (trigger enter/stay/exit,
//     collision enter/stay) pair by pair, in the order the pairs' colliders first took part,
//     each side only while both sides are still alive.
//  4. Starts again, for components that went live during the fixed steps.
//  5. update.
//  6. Due sequences and delayed calls: scaled waits whose time is reached (1e-6 s allowed),
//     real-time waits, next-frame waits, delayed calls by name and delayed destroys, in due order.
//  7. Animation pass, animator by animator in the order they went live: a state asked for by
//     play() is switched to (its behaviours' exit, then the new one's enter; else the state's
//     update), the rig goes back to its rest pose and the IK goals are cleared, then
//     on_animator_ik(layer) on the animator's object, for each layer in ikPassLayers; last the
//     limbs reach for the goals set there and the head turns to the look-at.
//  8. late_update.
//  9. No drawing here: a window captures and draws the frame after step() returns, so the picture
//     is of the world after end-of-frame waits, destruction and a scene load (a frame that loads
//     a scene shows the new scene as created, before its starts).
// 10. End-of-frame waits.
// 11. Deferred destruction: on_disable, on_destroy, then the object and its children are freed.
// 12. A requested scene load: the current scene's objects go (keep-alive ones stay), the saved
//     state is synced, the new scene is created and wakes; its starts run at step 1 of the next frame.
//
// Objects created, activated or enabled during a phase join the lists at once but get their
// first per-frame call only after their start(); loops run over the length they had on entry.
