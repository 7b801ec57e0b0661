// A track terrain as a height field: rolling hills with a valley that winds across the map,
// where the track runs, and a low ridge along the edges. Heights run from 0 (black) to 1 (white).
//
// Render it as a 257 x 257, 16-bit greyscale PNG (heights stay linear with File_Gamma=1.0):
//   povray +Iexamples/terrain.pov +Oexamples/terrain.png +FNg +W257 +H257 -A -D File_Gamma=1.0
// and turn that into the Targa the window takes with "POV Ray map" ticked:
//   loamgraft-cli heightmap examples/terrain.png -o examples/terrain.tga
#version 3.7;
global_settings { assumed_gamma 1.0 }

// The camera sees the square from (0, 0) to (1, 1) straight from above.
camera { orthographic location <0.5, 0.5, -1> look_at <0.5, 0.5, 0> right x up y }

// Rolling hills from smooth noise, 0 to 1.
#declare Hills = function { pattern { bozo turbulence 0.3 scale 0.22 translate <0.3, 0.1, 0.7> } }
// Distance from the valley's centre line, which winds across the map.
#declare FromValley = function { abs(y - 0.5 - 0.22 * sin(2 * pi * x) - 0.05 * sin(7 * pi * x)) }
// How far a point lies inside the square, 0 at the edges.
#declare Inside = function { min(min(x, 1 - x), min(y, 1 - y)) }
// The valley floor is flat and low; the hills rise away from it; the edges carry a ridge.
#declare Height = function {
  max(0, min(1,
    0.12
    + 0.7 * Hills(x, y, z) * min(1, max(0, FromValley(x, y, z) - 0.04) * 5)
    + 0.25 * max(0, 1 - Inside(x, y, z) * 12)))
}

plane { z, 0
  pigment { function { Height(x, y, z) } color_map { [0 rgb 0] [1 rgb 1] } }
  finish { ambient 0 emission 1 diffuse 0 }
}
