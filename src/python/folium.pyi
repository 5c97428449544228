"""HTML to PDF: text stays text, lines stay lines.

Options are the folium command's long options with underscores for dashes, for example
paper="Letter", landscape=True, margin_top="1in", header_center="[page] of [topage]",
no_links=True, media_type="screen", pdfa=True, jpeg_quality=90; plus max_input_size
(bytes of HTML above which the conversion fails with code "too-large") and date (seconds
since 1970 written as the PDF's dates).
"""
import os
from typing import Literal, Optional, Union

__version__: str

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Option = Union[str, int, float, bool]

class ConversionError(RuntimeError):
    message: str
    code: Literal["invalid-argument", "input", "output", "too-large", "cancelled", "internal"]

def convert(html: Union[str, bytes], base_url: Optional[_Path] = None, **options: _Option) -> bytes: ...
def convert_file(src: _Path, dst: _Path, **options: _Option) -> None: ...
