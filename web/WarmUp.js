// The last lines of the page's script (a --post-js), run once the wasm and
// the packed content are on their way. A browser's first WebGL context starts
// its graphics side, which takes a good part of a second where it draws in
// software; the game's own context comes much quicker after that. A context
// made and dropped here starts it while the game downloads and compiles,
// instead of after.
setTimeout(function () {
  try {
    var gl = document.createElement('canvas').getContext('webgl2');
    var lose = gl && gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
  } catch (e) {
    // the game's own context says what is wrong
  }
}, 0);
