// Navigation for the browser build: Recast/Detour from @recast-navigation/wasm, a separate
// WebAssembly module that the page loads first and hands over as Module.recast. The game's
// C++ (NavMeshWeb.cpp, NavSystemWeb.cpp) calls these functions through EM_JS with pointers
// into its own heap; meshes and crowds live on the Recast side and are named by handles.
Module.sdNav = (function () {
  var meshes = [null];
  var crowds = [null];
  var lastError = '';
  function R() {
    if (!Module.recast) throw new Error('the Recast module was not loaded before the game');
    return Module.recast;
  }
  function vec(ptr) {
    var i = ptr >> 2;
    return [HEAPF32[i], HEAPF32[i + 1], HEAPF32[i + 2]];
  }
  function put(ptr, v) {
    var i = ptr >> 2;
    HEAPF32[i] = v[0];
    HEAPF32[i + 1] = v[1];
    HEAPF32[i + 2] = v[2];
  }
  function putVec3(ptr, v3) {
    put(ptr, [v3.x, v3.y, v3.z]);
  }
  function alloc(slots, obj) {
    for (var i = 1; i < slots.length; ++i)
      if (!slots[i]) {
        slots[i] = obj;
        return i;
      }
    slots.push(obj);
    return slots.length - 1;
  }

  // The bake: the same steps and settings as the native NavMesh::build. 'cfgPtr' holds the
  // floats cs, ch, slope, height(voxels), climb, radius, maxEdge, simplification, minRegion,
  // mergeRegion, nvp, detailDist, detailErr, agentHeight, agentRadius, stepHeight and the
  // grid bounds (6). 'outPtr' receives polygons, bounds min and max (floats).
  function bake(vptr, nv, tptr, nt, cfgPtr, outPtr) {
    var r = R();
    var c = HEAPF32.subarray(cfgPtr >> 2, (cfgPtr >> 2) + 22);
    var cs = c[0], ch = c[1];
    var rc = new r.Recast();
    var ctx = new r.rcContext();
    var verts = new r.FloatArray();
    verts.copy(Array.from(HEAPF32.subarray(vptr >> 2, (vptr >> 2) + nv * 3)), nv * 3);
    var tris = new r.IntArray();
    tris.copy(Array.from(HEAP32.subarray(tptr >> 2, (tptr >> 2) + nt * 3)), nt * 3);
    var areas = new r.UnsignedCharArray();
    areas.resize(nt);
    for (var i = 0; i < nt; ++i) areas.set(i, 0);
    var bmin = [c[16], c[17], c[18]], bmax = [c[19], c[20], c[21]];
    var grid = rc.calcGridSize(bmin, bmax, cs);
    var solid = rc.allocHeightfield(), chf = null, cset = null, pmesh = null, dmesh = null;
    function cleanup() {
      if (solid) rc.freeHeightfield(solid);
      if (chf) rc.freeCompactHeightfield(chf);
      if (cset) rc.freeContourSet(cset);
      if (pmesh) rc.freePolyMesh(pmesh);
      if (dmesh) rc.freePolyMeshDetail(dmesh);
      verts.free();
      tris.free();
      areas.free();
    }
    function fail(step) {
      lastError = 'navigation bake failed at ' + step;
      cleanup();
      return 0;
    }
    var walkableHeight = c[3] | 0, walkableClimb = c[4] | 0, walkableRadius = c[5] | 0;
    if (!rc.createHeightfield(ctx, solid, grid.width, grid.height, bmin, bmax, cs, ch)) return fail('heightfield');
    rc.markWalkableTriangles(ctx, c[2], verts, nv, tris, nt, areas);
    if (!rc.rasterizeTriangles(ctx, verts, nv, tris, areas, nt, solid, walkableClimb)) return fail('rasterisation');
    rc.filterLowHangingWalkableObstacles(ctx, walkableClimb, solid);
    rc.filterLedgeSpans(ctx, walkableHeight, walkableClimb, solid);
    rc.filterWalkableLowHeightSpans(ctx, walkableHeight, solid);
    chf = rc.allocCompactHeightfield();
    if (!rc.buildCompactHeightfield(ctx, walkableHeight, walkableClimb, solid, chf)) return fail('compact heightfield');
    rc.freeHeightfield(solid);
    solid = null;
    if (!rc.erodeWalkableArea(ctx, walkableRadius, chf)) return fail('erosion');
    if (!rc.buildDistanceField(ctx, chf)) return fail('distance field');
    if (!rc.buildRegions(ctx, chf, 0, c[8] | 0, c[9] | 0)) return fail('regions');
    cset = rc.allocContourSet();
    // RC_CONTOUR_TESS_WALL_EDGES, the native default.
    if (!rc.buildContours(ctx, chf, c[7], c[6] | 0, cset, 1)) return fail('contours');
    if (cset.get_nconts() === 0) {
      cleanup();
      lastError = 'nothing walkable: no surface is flat enough, wide enough for agentRadius and high enough for agentHeight';
      return 0;
    }
    pmesh = rc.allocPolyMesh();
    if (!rc.buildPolyMesh(ctx, cset, c[10] | 0, pmesh)) return fail('polygons');
    dmesh = rc.allocPolyMeshDetail();
    if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, c[11], c[12], dmesh)) return fail('detail mesh');
    var npolys = pmesh.get_npolys(), nverts = pmesh.get_nverts();
    if (nverts >= 0xffff) {
      cleanup();
      lastError = 'too many navigation vertices for one bake: increase cellSize or bake a smaller area';
      return 0;
    }
    if (npolys === 0) {
      cleanup();
      lastError = 'nothing walkable after simplification';
      return 0;
    }
    // Lowered by one cell, as natively (surfaces on a cell boundary would hover otherwise).
    pmesh.set_bmin(1, pmesh.get_bmin(1) - ch);
    pmesh.set_bmax(1, pmesh.get_bmax(1) - ch);
    var ndv = dmesh.get_nverts();
    for (var i = 0; i < ndv; ++i) dmesh.set_verts(i * 3 + 1, dmesh.get_verts(i * 3 + 1) - ch);
    for (var i = 0; i < npolys; ++i) {
      pmesh.set_flags(i, pmesh.get_areas(i) === 63 ? 1 : 0);
      pmesh.set_areas(i, 0);
    }
    var params = new r.dtNavMeshCreateParams();
    var builder = new r.DetourNavMeshBuilder();
    builder.setPolyMeshCreateParams(params, pmesh);
    builder.setPolyMeshDetailCreateParams(params, dmesh);
    params.set_walkableHeight(c[13]);
    params.set_walkableRadius(c[14]);
    params.set_walkableClimb(c[15]);
    params.set_cs(cs);
    params.set_ch(ch);
    params.set_buildBvTree(true);
    var created = builder.createNavMeshData(params);
    if (!created.get_success()) return fail('navigation data');
    var nav = new r.NavMesh();
    if (!nav.initSolo(created.get_navMeshData())) return fail('navigation mesh init');
    var query = new r.NavMeshQuery();
    var detour = new r.Detour();
    if (detour.statusFailed(query.init(nav, 4096))) return fail('query init');
    var filter = new r.dtQueryFilter();
    filter.setIncludeFlags(1);
    filter.setExcludeFlags(0);
    // Bounds of the walkable polygons (poly mesh vertices are in cells from bmin).
    var pb = [pmesh.get_bmin(0), pmesh.get_bmin(1), pmesh.get_bmin(2)];
    var mn = [1e30, 1e30, 1e30], mx = [-1e30, -1e30, -1e30];
    for (var i = 0; i < nverts; ++i) {
      var p = [pb[0] + pmesh.get_verts(i * 3) * cs, pb[1] + pmesh.get_verts(i * 3 + 1) * ch,
               pb[2] + pmesh.get_verts(i * 3 + 2) * cs];
      for (var k = 0; k < 3; ++k) {
        mn[k] = Math.min(mn[k], p[k]);
        mx[k] = Math.max(mx[k], p[k]);
      }
    }
    HEAPF32[outPtr >> 2] = npolys;
    put(outPtr + 4, mn);
    put(outPtr + 16, mx);
    cleanup();
    lastError = '';
    r.destroy(params);
    r.destroy(builder);
    r.destroy(ctx);
    r.destroy(rc);
    // Reused by every query: objects made on the Recast side stay until destroyed.
    var scratch = {ref: new r.UnsignedIntRef(), pt: new r.Vec3(), over: new r.BoolRef(), height: new r.FloatRef(),
                   count: new r.IntRef(), hit: new r.dtRaycastHit(), path: new r.UnsignedIntArray(),
                   pts: new r.FloatArray(), flags: new r.UnsignedCharArray(), refs: new r.UnsignedIntArray()};
    return alloc(meshes, {r: r, nav: nav, query: query, filter: filter, detour: detour, s: scratch});
  }

  function mesh(h) {
    return meshes[h];
  }

  return {
    bake: bake,
    error: function () { return lastError; },
    free: function (h) {
      var m = meshes[h];
      if (!m) return;
      for (var k in m.s) m.r.destroy(m.s[k]);
      m.r.destroy(m.filter);
      m.query.destroy();
      m.nav.destroy();
      meshes[h] = null;
    },
    // Nearest polygon within the half extents; writes the point, returns the polygon (0: none).
    nearest: function (h, pPtr, ePtr, outPtr) {
      var m = mesh(h), r = m.r;
      var ref = m.s.ref, pt = m.s.pt, over = m.s.over;
      ref.value = 0;
      var st = m.query.findNearestPoly(vec(pPtr), vec(ePtr), m.filter, ref, pt, over);
      if (m.detour.statusFailed(st) || ref.value === 0) return 0;
      putVec3(outPtr, pt);
      return ref.value >>> 0;
    },
    // findPath: polygons into polysPtr (uint32), returns their count; *partialPtr = partial flag.
    findPath: function (h, startRef, endRef, sPtr, ePtr, polysPtr, maxPolys, partialPtr) {
      var m = mesh(h), r = m.r;
      var path = m.s.path;
      path.resize(maxPolys);
      var st = m.query.findPath(startRef >>> 0, endRef >>> 0, vec(sPtr), vec(ePtr), m.filter, path, maxPolys);
      var n = m.detour.statusFailed(st) ? 0 : path.get_size();
      for (var i = 0; i < n; ++i) HEAPU32[(polysPtr >> 2) + i] = path.get(i);
      HEAP32[partialPtr >> 2] = m.detour.statusDetail(st, m.detour.get_PARTIAL_RESULT()) ? 1 : 0;
      return n;
    },
    closestPointOnPoly: function (h, ref, pPtr, outPtr) {
      var m = mesh(h), r = m.r;
      var pt = m.s.pt, over = m.s.over;
      if (!m.detour.statusSucceed(m.query.closestPointOnPoly(ref >>> 0, vec(pPtr), pt, over))) return 0;
      putVec3(outPtr, pt);
      return 1;
    },
    // Straight path corners into outPtr (floats), returns their count.
    findStraightPath: function (h, sPtr, ePtr, polysPtr, npolys, outPtr, maxCorners) {
      var m = mesh(h), r = m.r;
      var polys = m.s.path;
      polys.copy(Array.from(HEAPU32.subarray(polysPtr >> 2, (polysPtr >> 2) + npolys)), npolys);
      var pts = m.s.pts, flags = m.s.flags, refs = m.s.refs;
      pts.resize(maxCorners * 3);
      flags.resize(maxCorners);
      refs.resize(maxCorners);
      var count = m.s.count;
      count.value = 0;
      var st = m.query.findStraightPath(vec(sPtr), vec(ePtr), polys, pts, flags, refs, count, maxCorners, 0);
      var n = m.detour.statusFailed(st) ? 0 : count.value;
      for (var i = 0; i < n * 3; ++i) HEAPF32[(outPtr >> 2) + i] = pts.get(i);
      return n;
    },
    // Walk along the surface: out = t, normal(3), last polygon (as float bits in a uint slot).
    raycast: function (h, startRef, sPtr, ePtr, outPtr) {
      var m = mesh(h), r = m.r;
      var hit = m.s.hit;
      hit.set_maxPath(512);
      var st = m.query.raycast(startRef >>> 0, vec(sPtr), vec(ePtr), m.filter, 0, hit, 0);
      if (m.detour.statusFailed(st)) return 0;
      HEAPF32[outPtr >> 2] = hit.get_t();
      put(outPtr + 4, [hit.get_hitNormal(0), hit.get_hitNormal(1), hit.get_hitNormal(2)]);
      var n = hit.get_pathCount();
      HEAPU32[(outPtr >> 2) + 4] = n > 0 ? hit.get_path(n - 1) : 0;
      return 1;
    },
    polyHeight: function (h, ref, pPtr, outPtr) {
      var m = mesh(h), r = m.r;
      var hgt = m.s.height;
      if (!m.detour.statusSucceed(m.query.getPolyHeight(ref >>> 0, vec(pPtr), hgt))) return 0;
      HEAPF32[outPtr >> 2] = hgt.value;
      return 1;
    },
    validPoly: function (h, ref) {
      return mesh(h).nav.isValidPolyRef(ref >>> 0) ? 1 : 0;
    },

    // --- the crowd ---
    crowdCreate: function (h, maxAgents, maxRadius) {
      var m = mesh(h), r = m.r;
      var crowd = m.detour.allocCrowd();
      if (!crowd.init(maxAgents, maxRadius, m.nav.getNavMesh())) {
        m.detour.freeCrowd(crowd);
        return 0;
      }
      crowd.getEditableFilter(0).setIncludeFlags(m.filter.getIncludeFlags());
      var p = crowd.getObstacleAvoidanceParams(0);
      p.set_adaptiveDivs(7);
      p.set_adaptiveRings(2);
      p.set_adaptiveDepth(3);
      crowd.setObstacleAvoidanceParams(0, p);
      return alloc(crowds, {r: r, m: m, crowd: crowd, params: new r.dtCrowdAgentParams()});
    },
    crowdFree: function (c) {
      var k = crowds[c];
      if (!k) return;
      k.m.detour.freeCrowd(k.crowd);
      crowds[c] = null;
    },
    // Agent parameters: radius, height, maxAcceleration, maxSpeed, collisionQueryRange,
    // pathOptimizationRange, separationWeight (floats), then updateFlags.
    agentParams: function (c, ptr) {
      var k = crowds[c], p = k.params, f = HEAPF32, i = ptr >> 2;
      p.set_radius(f[i]);
      p.set_height(f[i + 1]);
      p.set_maxAcceleration(f[i + 2]);
      p.set_maxSpeed(f[i + 3]);
      p.set_collisionQueryRange(f[i + 4]);
      p.set_pathOptimizationRange(f[i + 5]);
      p.set_separationWeight(f[i + 6]);
      p.set_updateFlags(HEAP32[i + 7]);
      p.set_obstacleAvoidanceType(0);
      p.set_queryFilterType(0);
      return p;
    },
    addAgent: function (c, posPtr, paramsPtr) {
      var k = crowds[c];
      return k.crowd.addAgent(vec(posPtr), Module.sdNav.agentParams(c, paramsPtr));
    },
    updateAgent: function (c, idx, paramsPtr) {
      var k = crowds[c];
      k.crowd.updateAgentParameters(idx, Module.sdNav.agentParams(c, paramsPtr));
    },
    removeAgent: function (c, idx) { crowds[c].crowd.removeAgent(idx); },
    requestMoveTarget: function (c, idx, ref, pPtr) {
      return crowds[c].crowd.requestMoveTarget(idx, ref >>> 0, vec(pPtr)) ? 1 : 0;
    },
    requestMoveVelocity: function (c, idx, vPtr) {
      return crowds[c].crowd.requestMoveVelocity(idx, vec(vPtr)) ? 1 : 0;
    },
    resetMoveTarget: function (c, idx) { crowds[c].crowd.resetMoveTarget(idx); },
    update: function (c, dt) { crowds[c].crowd.update(dt, null); },
    // The agent's state into outPtr: npos(3), vel(3), target position(3), then int slots:
    // target state, corner count, the last corner's flags, then the corners (4 x 3 floats).
    agentState: function (c, idx, outPtr) {
      var a = crowds[c].crowd.getAgent(idx), i = outPtr >> 2;
      for (var k = 0; k < 3; ++k) {
        HEAPF32[i + k] = a.get_npos(k);
        HEAPF32[i + 3 + k] = a.get_vel(k);
        HEAPF32[i + 6 + k] = a.get_targetPos(k);
      }
      var n = a.get_ncorners();
      HEAP32[i + 9] = a.get_targetState();
      HEAP32[i + 10] = n;
      HEAP32[i + 11] = n > 0 ? a.get_cornerFlags(n - 1) : 0;
      for (var k = 0; k < n * 3 && k < 12; ++k) HEAPF32[i + 12 + k] = a.get_cornerVerts(k);
    },
    // Puts the agent on polygon 'ref' at 'pos' with a fresh corridor and no velocity when asked.
    resetAgent: function (c, idx, ref, pPtr, stopMoving) {
      var a = crowds[c].crowd.getEditableAgent(idx), p = vec(pPtr);
      a.get_corridor().reset(ref >>> 0, p);
      a.get_boundary().reset();
      a.set_topologyOptTime(0);
      a.set_targetReplanTime(0);
      a.set_nneis(0);
      a.set_ncorners(0);
      for (var k = 0; k < 3; ++k) {
        a.set_npos(k, p[k]);
        if (stopMoving) {
          a.set_vel(k, 0);
          a.set_nvel(k, 0);
          a.set_dvel(k, 0);
        }
      }
    },
  };
})();
